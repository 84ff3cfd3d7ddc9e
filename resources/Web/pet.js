// SPDX-License-Identifier: GPL-3.0-or-later
// The pet page's behaviour: the bridge to the desktop and what the cat does with each call.
(function () {
  "use strict";
  var params = new URLSearchParams(location.search);
  // A companion cat's page speaks the companion contract: profile options, purring and sounds of its own.
  var companion = params.get("companion") === "1";
  // Calls received from the native side, oldest first, for tests to read.
  var received = [];
  window.orvoReceived = received;

  function post(message) {
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (handlers && handlers.orvoDesktop) handlers.orvoDesktop.postMessage(message);
  }
  window.orvoPost = post;

  function $(id) { return document.getElementById(id); }
  function num(v, fallback) { return typeof v === "number" && isFinite(v) ? v : fallback; }
  function show(el, on) { el.setAttribute("display", on ? "inline" : "none"); }
  // The nest's cloth by the nest chosen.
  var NEST_COLOURS = { oat: "#c9ab7f", lavender: "#b7a0d8" };
  function later(seconds, fn) { return setTimeout(fn, Math.max(0, seconds * 1000)); }
  var motionQuery = matchMedia("(prefers-reduced-motion: reduce)");
  function reduced() { return motionQuery.matches; }

  var cat = OrvoCat.create($("cat"), { pace: Number(params.get("pace")) || 1 });
  window.orvoCat = cat;
  // Seconds a named motion lasts, for tests.
  window.orvoMotionSeconds = function (name) { return cat.seconds(name); };
  // The box every picture of every motion covers, in panel points (y from the top), for tests.
  window.orvoMotionBounds = function () {
    var box = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity, worst: {} };
    cat.motions().forEach(function (name) {
      for (var k = 0; k <= 1.0001; k += 0.04) {
        cat.preview(name, k);
        var r = $("pose").getBoundingClientRect();
        ["left", "top"].forEach(function (e) { if (r[e] < box[e]) { box[e] = r[e]; box.worst[e] = name + "@" + k.toFixed(2); } });
        ["right", "bottom"].forEach(function (e) { if (r[e] > box[e]) { box[e] = r[e]; box.worst[e] = name + "@" + k.toFixed(2); } });
      }
    });
    cat.settle("sit", 0);
    return box;
  };
  // What the drawing shows of the look: its colours, the parts shown and the accessory, for tests.
  window.orvoLookSignature = function () {
    var svg = $("cat"), style = getComputedStyle(svg), out = [];
    ["--fur", "--irisL", "--irisR", "--patchA", "--patchB", "--front", "--stripe", "--tailtip", "--earfur",
     "--collar", "--pupil"].forEach(function (v) { out.push(style.getPropertyValue(v).trim()); });
    [".stripes", ".patch", ".front", ".bib", ".collar", ".tag"].forEach(function (c) {
      out.push(c + ":" + (svg.querySelector(c).style.display !== "none"));
    });
    out.push($("accessory").innerHTML);
    return out.join("|");
  };
  // Motions showing pictures now: the cat's flipbook and the page's own animations, for tests.
  window.orvoRunningMotions = function () {
    return cat.ticking + document.getAnimations().filter(function (a) { return a.playState === "running"; }).length;
  };

  var state = {
    ready: false, visible: true, scale: 1, stage: "awake", yaw: 0, lift: 0,
    toy: null, toyAt: null, keyboard: null, keyboardPrivacy: false, wearsHat: false, hatLoose: false,
    route: null, performance: null, nap: null, drop: null, corner: null, shift: 0, pulled: false,
    reminder: null, note: null, bowl: false, look: {}, nest: "none",
    bond: { favorite: null, familiarity: 0 }, stroke: null, purr: null, scene: null, watching: null,
    cornerVisit: null, leap: null, hatAt: null, lastStepAside: -Infinity, played: {}, caught: -Infinity, touchedAt: {}
  };
  var pace = Number(params.get("pace")) || 1;
  function isNum(v) { return typeof v === "number" && isFinite(v); }
  function isInt(v) { return isNum(v) && Math.floor(v) === v; }
  function isSide(v) { return v === 1 || v === -1; }
  function clamp(v, lo, hi) { return Math.min(Math.max(v, lo), hi); }
  function now() { return performance.now() / 1000; }

  // Ellipse [centre x, centre y, radius x, radius y] of an element, in panel
  // points with y running up from the panel's bottom-left corner.
  // Whole and half pixels: a shape that moved less than that is the same shape (and no new report).
  function half(v) { return Math.round(v * 2) / 2; }
  function ellipse(el) {
    var r = el.getBoundingClientRect();
    if (!r.width || !r.height) return null;
    return [half(r.left + r.width / 2), half(window.innerHeight - (r.top + r.height / 2)), half(r.width / 2), half(r.height / 2)];
  }
  function hitShapes() {
    return ["head", "body", "leftEar", "rightEar"].map(function (id) { return ellipse($(id)); })
      .filter(Boolean);
  }

  var lastFrame = "";
  // A frame report; `onlyIfMoved` skips one that would say what the last one said.
  function frame(extra, onlyIfMoved) {
    if (!state.ready || !state.visible || state.corner) return;
    var message = frameMessage();
    for (var key in extra || {}) message[key] = extra[key];
    var text = JSON.stringify(message);
    if (onlyIfMoved && text === lastFrame) return;
    lastFrame = text;
    post(message);
  }
  function frameMessage() {
    var lying = cat.base === "curl" || cat.base === "lie" ? 1 : 0;
    var message = {
      type: "frame", hit: hitShapes(), yaw: state.yaw, lying: lying,
      lift: state.lift, toys: [], hats: [], canTossHat: state.wearsHat && !state.hatLoose
    };
    var toy = state.toy && ellipse($("toy")), hat = state.hatLoose && ellipse($("looseHat"));
    if (toy) message.toys = [toy];
    if (hat) message.hats = [hat];
    if (state.keyboard) {
      var k = $("keys").getBoundingClientRect();
      message.keyboard = [k.left, window.innerHeight - k.bottom, k.width, k.height];
    }
    return message;
  }

  // While the drawing moves, the hit shapes follow it a few times a second.
  var sampler = null;
  function follow() {
    if (sampler || !cat.playing) return;
    sampler = setInterval(function () {
      if (!cat.playing || !active()) { clearInterval(sampler); sampler = null; }
      if (!state.route) frame(null, true);
    }, 150);
  }
  cat.onChange(function () { follow(); if (!state.route) frame(null, true); });

  function active() { return state.visible && !document.hidden; }
  function updateActive() { cat.setActive(active()); if (active()) follow(); }
  document.addEventListener("visibilitychange", updateActive);
  function onReduced() { cat.setReduced(reduced()); }
  if (motionQuery.addEventListener) motionQuery.addEventListener("change", onReduced);
  cat.setReduced(reduced());

  // Placement of the drawing in the panel: size, lift, the corner shift and the props.
  function draw() {
    var s = state.scale, el = $("cat");
    el.style.width = 180 * s + "px";
    el.style.marginLeft = -90 * s + "px";
    el.style.bottom = 14 * s + "px";
    show($("hat"), state.wearsHat && !state.hatLoose);
    // The window already carries a held cat above the ground: the drawing rises only into the room
    // left above it, so the whole cat stays in view. Held, it hangs from the pointer near the top.
    var room = Math.max(0, window.innerHeight - (14 + 150) * s);
    var lift = state.held && cat.loop === "held" ? room : Math.min(state.lift * 76 * s, room);
    // A leap draws the cat from where it stood in the wider window, not from the window's middle.
    var leap = state.leap;
    el.style.left = leap ? leap.from + "px" : "";
    el.style.transform = "translate(" + (state.shift * s + (leap ? leap.x : 0)) + "px," +
      (-lift - (leap ? leap.y : 0)) + "px)";
    show($("shadow"), lift === 0);
    var toy = $("toy");
    toy.className = state.toy || "";
    toy.style.display = state.toy ? "block" : "none";
    var at = state.toyAt || { x: window.innerWidth / 2 + 110 * s, y: window.innerHeight - 30 * s };
    // Turned by a motion, or else toward the toy it plays with.
    var facing = cat.facing;
    if (state.yaw) facing = state.yaw < 0 ? -1 : 1;
    else if (state.toy) {
      var box = el.getBoundingClientRect();
      facing = at.x < box.left + box.width / 2 ? -1 : 1;
    }
    cat.setFacing(facing);
    toy.style.left = at.x - 12 + "px";
    toy.style.top = at.y - 12 + "px";
    var hat = $("looseHat");
    hat.style.display = state.wearsHat && state.hatLoose ? "block" : "none";
    // A loose hat lies beside the cat until the user carries it elsewhere.
    hat.style.left = (state.hatAt ? state.hatAt.x - 18 : window.innerWidth / 2 - 130 * s) + "px";
    hat.style.bottom = (state.hatAt ? Math.max(0, window.innerHeight - state.hatAt.y - 11) : 12 * s) + "px";
    drawKeyboard(s);
    var note = $("note"), bowl = $("bowl");
    note.style.display = state.note ? "block" : "none";
    note.style.left = window.innerWidth / 2 + (state.note === "deliverNote" ? 40 : -66) * s + "px";
    note.style.bottom = 40 * s + "px";
    bowl.style.display = state.bowl ? "block" : "none";
    bowl.style.left = window.innerWidth / 2 + 28 * s + "px";
    bowl.style.bottom = 8 * s + "px";
    show($("nestBed"), state.nest && state.nest !== "none");
    $("nestBed").setAttribute("fill", NEST_COLOURS[state.nest] || NEST_COLOURS.oat);
  }
  function changed() { draw(); frame(); }

  // The desk keyboard's skins: shell, key caps, accent keys and the darkest detail, sRGB from 0 to 1.
  var KEY_SKINS = {
    amber: [[0.89, 0.80, 0.67], [1.00, 0.95, 0.83], [0.94, 0.72, 0.40], [0.54, 0.31, 0.21]],
    ice: [[0.79, 0.88, 0.97], [0.96, 0.99, 1.00], [0.62, 0.79, 0.91], [0.18, 0.31, 0.52]],
    dusk: [[0.31, 0.31, 0.42], [0.73, 0.70, 0.84], [0.66, 0.54, 0.80], [0.26, 0.22, 0.39]]
  };
  // The caps by row, in the names of the desktop's key vocabulary; a "+" marks an accent key.
  var KEY_ROWS = [
    ["Backquote", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
     "Digit0", "Minus", "Equal", "+Backspace"],
    ["+Tab", "KeyQ", "KeyW", "KeyE", "KeyR", "KeyT", "KeyY", "KeyU", "KeyI", "KeyO", "KeyP", "BracketLeft",
     "BracketRight", "Backslash"],
    ["KeyA", "KeyS", "KeyD", "KeyF", "KeyG", "KeyH", "KeyJ", "KeyK", "KeyL", "Semicolon", "Quote", "+Enter"],
    ["KeyZ", "KeyX", "KeyC", "KeyV", "KeyB", "KeyN", "KeyM", "Comma", "Period", "Slash", "ArrowUp"],
    ["Space", "ArrowLeft", "ArrowDown", "ArrowRight"]
  ];
  // Keys without a cap of their own press the cap nearest in place.
  var KEY_STAND_INS = {
    Escape: "Backquote", F1: "Digit1", F2: "Digit2", F3: "Digit3", F4: "Digit4", F5: "Digit5", F6: "Digit6",
    F7: "Digit7", F8: "Digit8", F9: "Digit9", F10: "Digit0", F11: "Minus", F12: "Equal", Delete: "Backspace",
    Home: "Backspace", End: "Backslash", PageDown: "Enter", NumpadEnter: "Enter"
  };
  var keyCaps = {}, pressedCap = null, pressedTimer = null;
  function buildKeyboard() {
    var keys = $("keys");
    KEY_ROWS.forEach(function (names) {
      var row = document.createElement("div");
      row.className = "row";
      names.forEach(function (raw) {
        var name = raw.replace("+", ""), cap = document.createElement("div");
        cap.className = "cap" + (raw.charAt(0) === "+" ? " accent wide" : "") + (name === "Space" ? " space" : "");
        cap.dataset.key = name;
        keyCaps[name] = cap;
        row.appendChild(cap);
      });
      keys.appendChild(row);
    });
  }
  buildKeyboard();
  function drawKeyboard(s) {
    var keys = $("keys"), skin = KEY_SKINS[state.keyboard];
    keys.style.display = state.keyboard ? "flex" : "none";
    keys.style.transform = "scale(" + s + ")";
    keys.style.transformOrigin = "50% 100%";
    keys.style.bottom = 2 * s + "px";
    if (!skin) return;
    keys.dataset.skin = state.keyboard;
    ["shell", "caps", "accent", "deep"].forEach(function (part, i) {
      var c = skin[i].map(function (v) { return Math.round(v * 255); });
      keys.style.setProperty("--key-" + part, "rgb(" + c.join(",") + ")");
    });
  }
  // The cap of a typed key, or the cap under a panel point.
  function capNamed(name) { return keyCaps[KEY_STAND_INS[name] || String(name).replace(/^Numpad(\d)$/, "Digit$1")]; }
  function capAt(x, y) {
    var hit = document.elementFromPoint(x, y);
    return hit && hit.classList && hit.classList.contains("cap") ? hit : null;
  }
  // The cap shows pressed until the next key, or for a moment; the cat looks at it as its paw taps.
  function pressCap(cap) {
    if (pressedCap) pressedCap.classList.remove("down");
    clearTimeout(pressedTimer);
    pressedCap = cap || null;
    $("keys").dataset.pressed = cap ? cap.dataset.key : "";
    if (!cap) return;
    cap.classList.add("down");
    var r = cap.getBoundingClientRect(), p = toDrawing(r.left + r.width / 2, r.top);
    cat.look(p.x, p.y);
    pressedTimer = later(1.2, function () { pressCap(null); });
  }
  // A point of the panel in the drawing's view box units.
  function toDrawing(x, y) {
    var r = $("cat").getBoundingClientRect(), k = 180 / Math.max(r.width, 1);
    return { x: (x - r.left) * k, y: (y - r.top) * k };
  }

  // The resting state the cat returns to: asleep, at the keyboard, watching a toy, or sitting.
  function rest(seconds) {
    if (state.stage === "asleep") cat.settle("curl", seconds);
    else if (state.keyboard) cat.settle("typing", seconds);
    else if (state.toy) cat.startLoop("hunt");
    else cat.settle("sit", seconds);
  }

  // Naps: a yawn, the cat curls up, then asleep.
  function nap(value) {
    var token = value && value.token;
    clearTimeout(state.nap);
    endRoute(true);
    endPerformance(true);
    endScene();
    endCornerVisit();
    if (value && value.animate === false) {
      state.stage = "asleep";
      cat.settle("curl", 0);
      changed();
      if (isInt(token)) post({ type: "napStarted", token: token });
      return;
    }
    state.stage = "yawning";
    changed();
    var curl = function () {
      if (state.stage !== "yawning") return;
      state.stage = "asleep";
      cat.settle("curl", 0.8);
      changed();
      state.nap = later(0.8, function () {
        state.nap = null;
        frame();
        if (isInt(token)) post({ type: "napStarted", token: token });
        // A nap in the cat's own nest.
        if (state.nest && state.nest !== "none") post({ type: "bond", event: "rest", value: state.nest });
      });
    };
    var seconds = cat.play("yawn", curl);
    state.nap = later(seconds + 0.5, curl); // in case the yawn was cut short
  }
  function wake() {
    clearTimeout(state.nap);
    state.nap = null;
    if (state.stage === "awake") return;
    var wasAsleep = state.stage === "asleep";
    state.stage = "awake";
    if (wasAsleep) cat.play("wakeUp", function () { rest(0.3); });
    else rest(0.3);
    changed();
  }

  // Routes: walk, run, meet and follow report start, progress and end.
  var TICK = 1 / 30;
  function startRoute(token, dx, rise, left, right, gait) {
    endRoute(false);
    endScene();
    endCornerVisit();
    endPerformance(true);
    if (state.stage !== "awake") { clearTimeout(state.nap); state.stage = "awake"; }
    var speed = cat.gaitSpeed(gait) * state.scale;
    var route = { token: token, total: dx, rise: rise, distance: 0, settling: false,
                  seconds: Math.max(Math.abs(dx) / speed, 0.4), started: performance.now() };
    state.route = route;
    state.yaw = dx > 0 ? Math.PI / 2 : dx < 0 ? -Math.PI / 2 : 0;
    draw();
    cat.startLoop(gait);
    post({ type: "walkStarted", token: token, left: left, right: right, yaw: state.yaw,
           unit: 76 * state.scale, reduced: reduced() });
    route.timer = setInterval(function () {
      var k = Math.min((performance.now() - route.started) / 1000 / route.seconds, 1);
      var done = route.settling || k >= 1;
      route.distance = route.total * k;
      var extra = { token: token, distance: route.distance };
      if (rise !== null) extra.rise = rise * k;
      frame(extra);
      if (done) endRoute(true);
    }, TICK * 1000);
  }
  function endRoute(report) {
    var route = state.route;
    if (!route) return;
    clearInterval(route.timer);
    state.route = null;
    state.yaw = 0;
    cat.stopLoop();
    rest(0.35);
    changed();
    if (report) post({ type: "finished", token: route.token, stoppedAt: route.distance });
  }
  function room(value, key) { return Math.max(0, num(value && value[key], 0)); }
  function walk(value) {
    var left = room(value, "left"), right = room(value, "right"), reach = 160 * state.scale;
    var dx = right >= left ? Math.min(right, reach) : -Math.min(left, reach);
    startRoute(value && value.token, dx, null, left, right, "walk");
  }

  // Reminders: the cat takes a note, brings one, or drinks from its bowl. The motion plays once; the
  // desktop ends it by its own deadline ("cancelReminder"), which may leave the bowl standing.
  var REMINDERS = ["takeNote", "deliverNote", "drink"];
  function free() {
    return state.stage === "awake" && !state.route && !state.performance && !state.corner && !state.drop &&
      !state.reminder && !state.scene && !state.cornerVisit && !state.pulled && !(state.lift > 0);
  }
  function remind(motion) {
    if (REMINDERS.indexOf(motion) < 0) return;
    endRoute(true);
    endPerformance(true);
    if (state.stage !== "awake") { clearTimeout(state.nap); state.stage = "awake"; }
    var r = { motion: motion };
    state.reminder = r;
    state.note = motion === "drink" ? null : motion;
    state.bowl = motion === "drink" || state.bowl;
    changed();
    cat.play(motion, function () {
      if (state.reminder !== r) return;
      // The note goes with the motion; the bowl stays until the desktop ends the reminder.
      state.note = null;
      rest(0.3);
      changed();
    });
  }
  // What the reminder props show, for tests: {"reminder", "note", "bowl"}.
  window.orvoReminder = function () {
    return { reminder: state.reminder ? state.reminder.motion : null, note: state.note, bowl: state.bowl };
  };

  // The work scene: the focus mat beside the cat or the water cup, drawn on a canvas and handed to the
  // desktop as "workProp" (a PNG); the empty scene takes the picture away.
  var workShown = null;
  function workPicture(kind, w, h) {
    var k = 2, canvas = document.createElement("canvas"), g = canvas.getContext("2d");
    canvas.width = Math.round(w * k);
    canvas.height = Math.round(h * k);
    g.scale(k, k);
    if (kind === "focus") {
      g.fillStyle = "#8fae7c";
      g.beginPath();
      g.ellipse(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 0, 0, 2 * Math.PI);
      g.fill();
      g.strokeStyle = "#f4efe2";
      g.lineWidth = 2;
      g.beginPath();
      g.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 5, 0, 0, 2 * Math.PI);
      g.stroke();
    } else {
      g.fillStyle = "#e9f4f8";
      g.fillRect(w * 0.18, h * 0.12, w * 0.64, h * 0.8);
      g.fillStyle = "#4aa8c0";
      g.fillRect(w * 0.22, h * 0.38, w * 0.56, h * 0.5);
      g.strokeStyle = "#7a8a90";
      g.lineWidth = 1.5;
      g.strokeRect(w * 0.18, h * 0.12, w * 0.64, h * 0.8);
    }
    return canvas.toDataURL("image/png").split(",")[1];
  }
  function work(v) {
    if (!v || typeof v !== "object") return;
    var scene = v.scene === "focus" || v.scene === "water" ? v.scene : "";
    state.focus = scene === "focus" && v.phase !== "finished";
    if (scene === workShown) return;
    workShown = scene;
    if (!scene) { post({ type: "workProp", kind: "" }); return; }
    var s = state.scale, mid = window.innerWidth / 2;
    var w = scene === "focus" ? 96 * s : 34 * s, h = scene === "focus" ? 30 * s : 42 * s;
    var x = scene === "focus" ? mid + 78 * s : mid - 78 * s - w;
    post({ type: "workProp", kind: scene, frame: [x, 4 * s, w, h], hit: [w / 2, h / 2, w / 2, h / 2],
           image: workPicture(scene, w, h), draggable: scene === "water" });
  }
  window.orvoWorkScene = function () { return workShown; };

  // Performances: the named motion plays once and is answered when it ends.
  function perform(value) {
    var token = value && value.token, name = value && typeof value.name === "string" ? value.name : "";
    endPerformance(false);
    endRoute(true);
    if (state.stage !== "awake") { clearTimeout(state.nap); state.stage = "awake"; }
    var p = { token: token };
    state.performance = p;
    cat.play(name, function () {
      if (state.performance !== p) return;
      state.performance = null;
      rest(0.3);
      post({ type: "performanceFinished", token: p.token });
    });
  }
  function endPerformance(report) {
    var p = state.performance;
    if (!p) return;
    state.performance = null;
    cat.endMotion(false);
    rest(0.3);
    if (report) post({ type: "performanceFinished", token: p.token });
  }

  // Corner motions (the hide-out is to the right): first frame, then the end after the motion's
  // seconds; an approach peek holds until it is withdrawn.
  var OUT = 230, PEEK = 96;
  function slide(to, seconds, then) {
    var el = $("cat"), c = state.corner, s = state.scale, from = state.shift;
    state.shift = to;
    draw();
    if (seconds > 0 && !reduced()) {
      var lift = el.style.transform.replace(/^translate\([^,]*,/, "");
      el.animate([{ transform: "translate(" + from * s + "px," + lift }, { transform: "translate(" + to * s + "px," + lift }],
                 { duration: seconds * 1000, easing: "ease-in-out" });
    }
    if (then) c.step = later(seconds, function () { if (state.corner === c) then(); });
  }
  function cornerMotion(value) {
    endScene();
    endCornerVisit();
    var c = state.corner;
    if (c) { clearTimeout(c.timer); clearTimeout(c.step); state.corner = null; }
    $("cat").getAnimations().forEach(function (a) { a.cancel(); });
    if (!value || typeof value !== "object") { state.shift = 0; state.yaw = 0; rest(0); changed(); return; }
    c = { id: value.id, kind: value.kind, reason: value.reason, sent: false, seconds: Math.max(num(value.seconds, 0), 0) };
    state.corner = c;
    endRoute(true);
    endPerformance(true);
    var fromX = Math.max(-window.innerWidth / 2, Math.min(num(value.fromX, 0), 0)) / state.scale;
    var walkFor = Math.max(c.seconds - 0.25, 0);
    if (c.kind === "exit") {
      state.shift = fromX;
      state.yaw = Math.PI / 2;
      cat.startLoop("walk");
      slide(OUT, walkFor, function () { cat.settle("stand", 0); });
    } else if (c.kind === "enter") {
      state.shift = OUT;
      state.yaw = -Math.PI / 2;
      cat.startLoop("walk");
      slide(0, walkFor, function () { state.yaw = 0; rest(0.2); draw(); });
    } else {
      // A peek: the head and shoulders come out, look, and go back.
      state.shift = OUT;
      state.yaw = -Math.PI / 2;
      cat.startLoop("sneak");
      var inFor = Math.min(0.6, c.seconds / 3);
      slide(PEEK, inFor, function () {
        cat.settle("crouch", 0.2);
        if (!(c.kind === "peek" && c.reason === "approach")) {
          c.step = later(Math.max(c.seconds - 2 * inFor, 0), function () {
            if (state.corner !== c) return;
            cat.startLoop("sneak");
            state.yaw = Math.PI / 2;
            draw();
            slide(OUT, inFor, null);
          });
        }
      });
    }
    draw();
    var first = function () {
      if (state.corner !== c || c.sent) return;
      c.sent = true;
      post({ type: "cornerFrame", id: c.id, hit: hitShapes() });
    };
    requestAnimationFrame(first);
    setTimeout(first, 100);
    if (!(c.kind === "peek" && c.reason === "approach")) finishCornerLater(c, c.seconds);
  }
  function finishCornerLater(c, seconds) {
    clearTimeout(c.timer);
    c.timer = later(seconds, function () {
      if (state.corner !== c) return;
      c.done = true;
      cat.stopLoop();
      if (c.kind === "enter") { state.shift = 0; state.yaw = 0; rest(0); }
      else { state.shift = OUT; cat.settle("stand", 0); }
      draw();
      post({ type: "cornerFinished", id: c.id });
    });
  }
  function withdraw(c) {
    clearTimeout(c.step);
    cat.startLoop("sneak");
    state.yaw = Math.PI / 2;
    draw();
    slide(OUT, 0.5, null);
    finishCornerLater(c, 0.6);
  }

  // Being held, dropped and pulled along the ground.
  function dragPet(v) {
    endScene();
    endCornerVisit();
    clearTimeout(state.drop && state.drop.timer);
    state.drop = null;
    endRoute(true);
    endPerformance(true);
    state.lift = Math.min(Math.max(num(v && v.distance, 0) / (76 * state.scale), 0), 2);
    state.held = true;
    if (cat.loop !== "held") cat.startLoop("held");
    changed();
  }
  function dropPet(v) {
    var drop = { token: v && v.token };
    clearTimeout(state.drop && state.drop.timer);
    state.drop = drop;
    var airtime = num(v && v.airtime, 0) / 1000;
    state.held = false;
    draw();
    cat.stopLoop();
    cat.settle("fall", Math.min(airtime, 0.2));
    drop.landing = later(airtime, function () { if (state.drop === drop) land(); });
    drop.timer = later(airtime + 0.4, function () { settle(drop); });
  }
  function land() {
    if (companion) post({ type: "sound", name: "land", volume: 0.6 });
    state.lift = 0;
    draw();
    cat.settle("crouch", 0.08);
  }
  function settle(drop) {
    if (state.drop !== drop) return;
    clearTimeout(drop.landing);
    state.drop = null;
    state.lift = 0;
    rest(0.3);
    changed();
    post({ type: "dragSettled", token: drop.token });
  }

  // Petting. Stroke samples ({"x", "y" from the top, "moved", "head"}) over one place of the cat make a
  // touch of that place; stroked where it likes it best, the cat purrs louder with every stroke and the
  // purr fades back to silence once the stroke ends.
  var TOUCHES = ["head", "chin", "back", "brush"];
  var STROKES_PER_TOUCH = 4;
  function inside(r, x, y, pad) {
    return r.width > 0 && x >= r.left - pad && x <= r.right + pad && y >= r.top - pad && y <= r.bottom + pad;
  }
  // The place under a point of the panel (y from the top), or null; `onHead` true or false when the
  // desktop says whether the pointer is on the head.
  function placeAt(x, y, onHead) {
    var head = $("head").getBoundingClientRect(), body = $("body").getBoundingClientRect(), place = null;
    var chin = y > head.top + head.height * 0.7 && x > head.left - 3 && x < head.right + 3;
    if (onHead === true) place = chin ? "chin" : "head";
    else if (onHead !== false && inside(head, x, y, 3)) place = chin ? "chin" : "head";
    else if (inside(body, x, y, 3)) place = "back";
    else if (onHead === false && inside(head, x, y, 3)) place = chin ? "chin" : "head";
    if (place && state.look.cursor === "brush") place = "brush";
    return place;
  }
  function stroke(v) {
    if (v === null) { endStroke(); return; }
    if (!v || typeof v !== "object" || !isNum(v.x) || !isNum(v.y)) return;
    if (("moved" in v && typeof v.moved !== "boolean") || ("head" in v && typeof v.head !== "boolean")) return;
    if (state.stage !== "awake" || state.corner || state.drop || state.lift > 0) { endStroke(); return; }
    var place = placeAt(v.x, v.y, v.head);
    if (!place) { endStroke(); return; }
    var s = state.stroke;
    if (!s) s = state.stroke = { place: null, count: 0, touched: false, played: false, timer: null };
    if (s.place !== place) { s.place = place; s.count = 0; }
    // A pointer that stops sending ends the stroke.
    clearTimeout(s.timer);
    s.timer = later(1.2, endStroke);
    if (v.moved !== false) s.count++;
    if (s.count >= STROKES_PER_TOUCH) {
      s.count = 0;
      s.touched = true;
      // The desktop counts one touch of a place in four seconds.
      var last = state.touchedAt[place];
      if (last === undefined || now() - last >= 4) {
        state.touchedAt[place] = now();
        post({ type: "bond", event: "touch", value: place });
      }
      if (!s.played && free() && !cat.motion) {
        s.played = true;
        cat.play(place === state.bond.favorite ? "content" : "pet", function () { rest(0.3); });
      }
    }
    if (place === state.bond.favorite && s.touched) purrTo(v.moved === false ? 0 : 1);
    else purrTo(-1);
  }
  function endStroke() {
    var s = state.stroke;
    if (!s) return;
    clearTimeout(s.timer);
    state.stroke = null;
    purrTo(-1);
  }
  // The purr: `step` 1 raises it, 0 holds it, -1 lets it fade to 0; levels are posted as they change.
  function purrTo(step) {
    var p = state.purr;
    if (!p) {
      if (step < 0) return;
      p = state.purr = { level: 0, posted: 0, timer: null };
    }
    clearTimeout(p.timer);
    p.timer = null;
    var top = Math.min(0.22 + 0.06 * state.bond.familiarity, 0.4);
    if (step > 0) p.level = Math.min(p.level + 0.05, top);
    if (step < 0) {
      p.level = Math.max(p.level - 0.08, 0);
      if (p.level > 0) p.timer = later(0.25, function () { purrTo(-1); });
    } else {
      p.timer = later(1.5, function () { purrTo(-1); });
    }
    if (p.level === 0) {
      state.purr = null;
      if (p.posted > 0) post({ type: "purr", level: 0 });
      return;
    }
    if (Math.abs(p.level - p.posted) >= 0.04 || (step < 0 && p.level !== p.posted)) {
      p.posted = p.level;
      post({ type: "purr", level: Math.round(p.level * 1000) / 1000 });
    }
  }
  function silence() {
    var p = state.purr;
    if (!p) return;
    clearTimeout(p.timer);
    state.purr = null;
    if (p.posted > 0) post({ type: "purr", level: 0 });
  }

  // Play with the toy out: a "play" now and then while the cat watches it move, a "catch" when it pounces
  // on it within reach. Only the main cat has toys.
  function playedWithToy() {
    if (companion || !state.toy) return;
    var t = now(), last = state.played[state.toy];
    if (last !== undefined && t - last < 20) return;
    state.played[state.toy] = t;
    post({ type: "bond", event: "play", value: state.toy });
    post({ type: "sound", name: "chatter", volume: 0.35 });
  }
  // A caught toy is chewed for a moment; the chew sound lasts until "chewEnded".
  function chewToy() {
    endChew();
    post({ type: "sound", name: "chew", volume: 0.4, rate: 0.9 + Math.random() * 0.2 });
    state.chewing = later(1.2, endChew);
  }
  function endChew() {
    if (!state.chewing) return;
    clearTimeout(state.chewing);
    state.chewing = null;
    post({ type: "chewEnded" });
  }
  // What a toy sounds like when the cat gets it.
  var TOY_SOUNDS = { bell: "bell", yarn: "roll", mouse: "roll", feather: "swish", ribbon: "swish" };
  function pounceAt(x, y) {
    if (companion || !state.toy || !free() || cat.motion || now() - state.caught < 4) return;
    var head = $("head").getBoundingClientRect();
    var dx = x - (head.left + head.width / 2), dy = y - (head.top + head.height / 2);
    if (Math.sqrt(dx * dx + dy * dy) > 80 * state.scale) return;
    var toy = state.toy;
    state.caught = now();
    state.yaw = dx < 0 ? -Math.PI / 2 : Math.PI / 2;
    draw();
    post({ type: "sound", name: TOY_SOUNDS[toy] || "paw", volume: 0.4 });
    cat.play("pounce", function () {
      state.yaw = 0;
      rest(0.3);
      if (state.toy === toy) {
        post({ type: "bond", event: "catch", value: toy });
        chewToy();
      }
    });
  }

  // Company scenes: a greeting, play rounds and watching. A round reports how far the cat has moved
  // ("companyDistance", its token as "companyToken") while it moves; the desktop moves the window.
  function endScene() {
    var scene = state.scene;
    if (!scene) return;
    state.scene = null;
    scene.timers.forEach(clearTimeout);
    clearInterval(scene.ticker);
    if (cat.motion || cat.loop) { cat.stopLoop(); cat.endMotion(false); }
    state.yaw = 0;
    rest(0.3);
    changed();
  }
  function startScene(fields) {
    endScene();
    endRoute(true);
    endPerformance(true);
    endCornerVisit();
    if (state.stage !== "awake") { clearTimeout(state.nap); state.stage = "awake"; }
    var scene = { timers: [], ticker: null };
    for (var k in fields) scene[k] = fields[k];
    state.scene = scene;
    return scene;
  }
  function at(scene, seconds, fn) {
    scene.timers.push(later(seconds, function () { if (state.scene === scene) fn(); }));
  }
  // Faces `yaw` (radians, the sign gives the side), turning on the spot when it must.
  function face(yaw) {
    state.yaw = yaw;
    draw();
  }
  function sceneBusy() { return state.corner || state.drop || state.lift > 0 || state.pulled; }

  var FIXED = { cuddle: 1.65, washPartner: 1.0, spar: 0.8, tease: 0.75, tailSway: 0.7, watch: 0.8 };
  function playFor(name, seconds, then) {
    return cat.play(name, then || function () {}, Math.max(seconds * pace - FIXED[name], 0.2));
  }

  function greet(v) {
    if (!v || typeof v !== "object" || !isNum(v.yaw) || typeof v.responding !== "boolean" ||
        !isNum(v.duration) || v.duration <= 0 || !isNum(v.delay) || v.delay < 0 || v.style !== "cuddle" ||
        ("holdFacing" in v && typeof v.holdFacing !== "boolean") || sceneBusy())
      return;
    var delay = Math.min(v.delay, 10000) / 1000, duration = Math.min(v.duration, 20000) / 1000;
    var scene = startScene({ kind: "greet" });
    face(v.yaw);
    at(scene, delay, function () {
      if (!v.responding) post({ type: "sound", name: "greet", volume: 0.5 });
      playFor(v.responding ? "washPartner" : "cuddle", duration);
    });
    at(scene, delay + duration, function () { endScene(); });
  }

  var STYLES = ["spar", "chase", "tease", "observe", "leave"];
  function playWithCat(v) {
    if (!v || typeof v !== "object" || STYLES.indexOf(v.style) < 0 || !isNum(v.yaw) || !isSide(v.side) ||
        typeof v.responding !== "boolean" || !isNum(v.duration) || v.duration <= 0 || !isNum(v.startAt) ||
        !isNum(v.distance) || !isInt(v.token) || typeof v.holdFacing !== "boolean" || sceneBusy())
      return;
    var scene = startScene({ kind: "play", token: v.token, style: v.style, distance: v.distance });
    var wait = clamp(v.startAt - Date.now(), 0, 3000) / 1000, duration = Math.min(v.duration, 20000) / 1000;
    var d = v.distance, away = d > 0 ? 1 : d < 0 ? -1 : 0, style = v.style, moveYaw = away * Math.PI / 2;
    // The share of the travel made by `k` (0...1 of the round).
    var path = {
      chase: function (k) { return ease(clamp((k - (v.responding ? 0.06 : 0.16)) / 0.6, 0, 1)); },
      leave: function (k) { return ease(clamp((k - 0.12) / 0.7, 0, 1)); },
      spar: function (k) { return 0.5 - 0.5 * Math.cos(Math.PI * 2 * 2 * k); },
      tease: function (k) { return 0.5 - 0.5 * Math.cos(Math.PI * 2 * 3 * k); },
      observe: function () { return 0; }
    }[style];
    face(v.yaw);
    at(scene, wait, function () {
      var started = now(), last = null;
      if (style === "chase" || (style === "leave" && away)) {
        state.yaw = moveYaw;
        draw();
        cat.startLoop(style === "chase" ? "run" : "walk");
      } else if (style === "spar") {
        playFor("spar", duration);
      } else if (style === "tease") {
        playFor(v.responding ? "tailSway" : "tease", duration);
      } else {
        playFor("watch", duration);
      }
      var tick = function () {
        var k = clamp((now() - started) / duration, 0, 1), moved = d * path(k);
        if ((style === "chase" || style === "leave") && k > 0.8 && cat.loop) {
          cat.stopLoop();
          if (v.holdFacing) face(v.yaw);
          rest(0.3);
        }
        if (moved !== last) {
          last = moved;
          frame({ companyToken: v.token, companyDistance: Math.round(moved * 100) / 100 });
        }
      };
      tick();
      scene.ticker = setInterval(tick, 100);
      at(scene, duration, function () { tick(); endScene(); });
    });
  }
  function ease(k) { return k < 0.5 ? 2 * k * k : 1 - 2 * (1 - k) * (1 - k); }

  function watchCats(v) {
    if (!v || typeof v !== "object" || !isSide(v.side) || !isNum(v.startAt) || !free()) return;
    clearTimeout(state.watching);
    state.watching = later(clamp(v.startAt - Date.now(), 0, 3000) / 1000, function () {
      state.watching = null;
      if (!free() || cat.motion) return;
      state.yaw = v.side * 0.92;
      draw();
      playFor("watch", 2.6, function () { state.yaw = 0; rest(0.3); changed(); });
    });
  }

  // Bumped by another cat: a start back, then a step out of its way when nothing else holds the cat.
  function collision() {
    if (free() && !cat.motion) {
      var away = -cat.facing;
      cat.play("bump", function () {
        rest(0.3);
        if (free() && now() - state.lastStepAside > 3) {
          state.lastStepAside = now();
          post({ type: "stepAside", side: away });
        }
      });
    } else if (!state.corner && !reduced()) {
      $("cat").animate([{ left: "50%" }, { left: "calc(50% - " + 5 * state.scale + "px)" }, { left: "50%" }],
                       { duration: 260, easing: "ease-out" });
    }
  }

  function welcome(level) {
    if (!isInt(level) || level < 1 || level > 3 || !free() || cat.motion) return;
    cat.play(level > 1 ? "welcome" : "meow", function () {
      if (level === 3 && free()) cat.play("meow", function () { rest(0.3); });
      else rest(0.3);
    });
    post({ type: "sound", name: "meow", volume: [0, 0.4, 0.5, 0.6][level] });
  }

  function tap(v) {
    if (!v || typeof v !== "object" || !isNum(v.x) || !isNum(v.y) || !free() || cat.motion) return;
    var place = placeAt(v.x, v.y);
    cat.play(place === "head" || place === "chin" ? "pet" : place === "back" ? "content" : "headTilt",
             function () { rest(0.3); });
    if (companion) post({ type: "sound", name: "meow", volume: 0.5 });
  }

  // A visit to a corner item: the cat watches the fish and paws at the glass, brushes along the plant or
  // presses the lamp's switch, then says it is done. A visit called off ends without a word.
  var ITEMS = ["aquarium", "plant", "lamp"];
  function endCornerVisit() {
    var visit = state.cornerVisit;
    if (!visit) return;
    state.cornerVisit = null;
    visit.timers.forEach(clearTimeout);
    if (cat.motion) cat.endMotion(false);
    state.yaw = 0;
    rest(0.3);
    changed();
  }
  function cornerVisit(v) {
    if (v === null) { endCornerVisit(); return; }
    if (!v || typeof v !== "object" || !isInt(v.id) || ITEMS.indexOf(v.kind) < 0 || !isSide(v.side) ||
        !isNum(v.x) || !isNum(v.y) || state.corner || state.drop)
      return;
    endCornerVisit();
    endRoute(true);
    endPerformance(true);
    endScene();
    if (state.stage !== "awake") { clearTimeout(state.nap); state.stage = "awake"; }
    var visit = { id: v.id, kind: v.kind, timers: [] };
    state.cornerVisit = visit;
    var when = function (seconds, fn) {
      visit.timers.push(later(seconds / pace, function () { if (state.cornerVisit === visit) fn(); }));
    };
    var done = function () {
      if (state.cornerVisit !== visit) return;
      state.cornerVisit = null;
      visit.timers.forEach(clearTimeout);
      state.yaw = 0;
      rest(0.3);
      changed();
      post({ type: "pibbinCornerDone", id: visit.id });
    };
    state.yaw = (v.x >= window.innerWidth / 2 ? 1 : -1) * Math.PI / 2;
    draw();
    if (v.kind === "plant") {
      cat.play("brushPlant", done);
      [0.9, 1.9].forEach(function (t) { when(t, function () { post({ type: "pibbinCornerContact", id: visit.id, side: v.side }); }); });
    } else if (v.kind === "lamp") {
      cat.play("pressSwitch", function () { when(0.6, done); });
      when(0.75, function () { post({ type: "pibbinCornerLampPress", id: visit.id }); });
    } else {
      playFor("watch", 3.5, function () {
        if (state.cornerVisit !== visit) return;
        cat.play("pawTap", function () { when(0.4, done); });
      });
    }
  }
  function cornerAim(v) {
    var visit = state.cornerVisit;
    if (!visit || visit.kind !== "aquarium" || !v || typeof v !== "object" || v.id !== visit.id ||
        !isNum(v.x) || !isNum(v.y))
      return;
    var p = toDrawing(v.x, window.innerHeight - v.y);
    cat.look(p.x, p.y);
  }

  // The cursor hunt. Near the cat the desktop offers the pointer ("cursorHuntPoint"); where the cat could
  // touch it ("replaceable") a paw swipes and claims it, and the desktop hides the real cursor while the
  // cat holds the drawn one. Teased beside it, the cat leaps: the desktop lends a wider window for the
  // jump ("cursorJumpViewport") and moves the cat to where it lands; afterwards it walks home.
  var hunt = { point: null, artwork: null, token: 0, claim: null, grip: null, jump: null, timer: null,
               swipedAt: -Infinity, leaptAt: -Infinity, teasedAt: -Infinity, away: false, released: 0 };
  var SWIPE_EVERY = 2, LEAP_EVERY = 6, HOLD = 0.9;
  window.orvoHunt = function () {
    return { point: hunt.point, grip: !!hunt.grip, jump: hunt.jump && hunt.jump.phase, away: hunt.away,
             released: hunt.released, cursor: $("huntCursor").style.display === "block" };
  };
  function huntFree() {
    return !companion && free() && !cat.motion && !state.toy && !state.keyboard && !state.focus;
  }
  function huntToken() { hunt.token += 1; return hunt.token; }
  function showHeldCursor(x, y) {
    var a = hunt.artwork, img = $("huntCursor");
    if (!a) return;
    img.style.left = x - a.hotX + "px";
    img.style.top = y - a.hotY + "px";
    img.style.display = "block";
  }
  function dropHeldCursor() {
    var g = hunt.grip;
    hunt.grip = null;
    $("huntCursor").style.display = "none";
    if (g) clearTimeout(g.timer);
    return g;
  }
  function catCentre() {
    var r = $("body").getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }
  function faceTowards(x) {
    state.yaw = x < catCentre().x ? -Math.PI / 2 : Math.PI / 2;
    draw();
  }
  function claimCursor() {
    var p = hunt.point;
    if (!p || hunt.claim || hunt.grip) return;
    hunt.claim = { token: huntToken() };
    post({ type: "cursorHuntCatch", token: hunt.claim.token, x: p.x, y: p.y });
  }
  // Tries again a little later while the pointer stays where it was offered.
  function huntLater(seconds) {
    clearTimeout(hunt.timer);
    hunt.timer = later(seconds, function () { hunt.timer = null; considerHunt(); });
  }
  function considerHunt() {
    var p = hunt.point, t = now();
    if (!p || hunt.claim || hunt.grip || hunt.jump) return;
    if (!huntFree()) { huntLater(0.5); return; }
    if (p.replaceable && p.zone !== "head") {
      if (t - hunt.swipedAt < SWIPE_EVERY) { huntLater(SWIPE_EVERY - (t - hunt.swipedAt)); return; }
      swipe();
    } else if (!p.replaceable && (p.zone === "side" || p.zone === "above") && t - hunt.teasedAt < 2 &&
               t - hunt.leaptAt >= LEAP_EVERY && !reduced()) {
      askForLeap();
    }
  }
  // The claim goes first, while the cat still stands as the desktop saw it: a move under the pointer
  // would take it off the cat. A miss shows as a paw tap.
  function swipe() {
    hunt.swipedAt = now();
    post({ type: "sound", name: "paw", volume: 0.4 });
    claimCursor();
  }
  function captured(v) {
    var claim = hunt.claim;
    if (!claim || !v || typeof v !== "object" || v.token !== claim.token) return;
    hunt.claim = null;
    if (v.accepted !== true || !isNum(v.x) || !isNum(v.y)) {
      if (huntFree() && hunt.point) {
        faceTowards(hunt.point.x);
        cat.play("pawTap", function () { state.yaw = 0; rest(0.3); changed(); });
      }
      huntLater(SWIPE_EVERY);
      return;
    }
    // The cat holds it a moment, then lets go before the desktop would.
    var grip = { token: v.token };
    hunt.grip = grip;
    showHeldCursor(v.x, v.y);
    grip.timer = later(HOLD, function () {
      if (hunt.grip !== grip) return;
      dropHeldCursor();
      hunt.released += 1;
      post({ type: "cursorHuntRelease", token: grip.token });
      state.yaw = 0;
      if (!cat.motion) rest(0.3);
      changed();
    });
  }
  function huntCancelled() {
    if (!dropHeldCursor()) return;
    state.yaw = 0;
    if (huntFree()) cat.play("startled", function () { rest(0.3); });
    changed();
  }
  function askForLeap() {
    hunt.leaptAt = now();
    hunt.jump = { token: huntToken(), phase: "asking", point: { x: hunt.point.x, y: hunt.point.y },
                  width: window.innerWidth };
    var j = hunt.jump;
    post({ type: "cursorJumpViewport", token: j.token });
    later(2, function () { if (hunt.jump === j && j.phase === "asking") hunt.jump = null; });
  }
  function leap(v) {
    var j = hunt.jump;
    if (!j || j.phase !== "asking" || !v || typeof v !== "object" || v.token !== j.token) return;
    if (v.accepted !== true || !isNum(v.center) || !isNum(v.width) || !isNum(v.height)) {
      hunt.jump = null;
      return;
    }
    if (!huntFree()) {
      j.phase = "landed";
      post({ type: "cursorJumpLanded", token: j.token, offset: 0 });
      return;
    }
    // Where the pointer is in the wider window, and how far the cat may come down from where it stood.
    var s = state.scale, half = j.width / 2;
    var target = j.point.x + num(v.shift, 0) - v.center;
    var lo = Math.max(num(v.minX, 0), half - v.center), hi = Math.min(num(v.maxX, 0), v.width - half - v.center);
    var offset = hi < lo ? 0 : clamp(target, lo, hi);
    var room = Math.max(0, v.height - (14 + 150) * s);
    var peak = clamp(v.height - (j.point.y + num(v.top, 0)) - 90 * s, 24 * s, room);
    j.phase = "leaping";
    j.offset = offset;
    var seconds = clamp(0.35 + Math.abs(offset) / (600 * s), 0.45, 0.8), started = performance.now();
    state.leap = { from: v.center, x: 0, y: 0 };
    state.yaw = offset < 0 ? -Math.PI / 2 : Math.PI / 2;
    cat.play("pounce");
    j.timer = setInterval(function () {
      var k = Math.min((performance.now() - started) / 1000 / seconds, 1);
      state.leap.x = offset * k;
      state.leap.y = peak * Math.sin(Math.PI * k);
      draw();
      if (k >= 0.5 && !j.tried) {
        j.tried = true;
        claimCursor();
      }
      if (k < 1) return;
      clearInterval(j.timer);
      j.phase = "landed";
      post({ type: "sound", name: "land", volume: 0.4 });
      post({ type: "cursorJumpLanded", token: j.token, offset: offset });
      // Without an answer the cat is drawn back where the window has it.
      later(3, function () { if (hunt.jump === j) leapEnded({ token: j.token, offset: 0 }); });
    }, TICK * 1000);
  }
  function leapEnded(v) {
    var j = hunt.jump;
    if (!j || !v || typeof v !== "object" || v.token !== j.token) return;
    clearInterval(j.timer);
    hunt.jump = null;
    state.leap = null;
    if (Math.abs(num(v.offset, 0)) > 1) hunt.away = true;
    state.yaw = 0;
    if (!cat.motion && !hunt.grip) rest(0.3);
    changed();
    if (!hunt.point) goHomeLater();
  }
  // After a leap took the cat away, it walks home once the play is over.
  function goHomeLater() {
    clearTimeout(hunt.timer);
    if (!hunt.away) return;
    hunt.timer = later(1.5, function () {
      hunt.timer = null;
      if (hunt.point || hunt.jump || !hunt.away) return;
      hunt.away = false;
      post({ type: "cursorHuntGoHome" });
    });
  }
  function huntPoint(v) {
    if (!v || typeof v !== "object" || !isNum(v.x) || !isNum(v.y)) {
      // The desktop ended the hunt and let go of any held cursor without notice.
      hunt.point = null;
      hunt.claim = null;
      if (dropHeldCursor() && !cat.motion) rest(0.3);
      if (!hunt.jump) goHomeLater();
      return;
    }
    if (!hunt.point) clearTimeout(hunt.timer);
    hunt.point = { x: v.x, y: v.y, replaceable: v.replaceable === true,
                   zone: typeof v.zone === "string" ? v.zone : "body" };
    if (hunt.jump) return;
    // The head turns only toward a pointer off the cat: turning under it would move the head onto it.
    if (huntFree() && !hunt.point.replaceable) {
      var p = toDrawing(v.x, v.y);
      cat.look(p.x, p.y);
    }
    considerHunt();
  }
  function huntArtwork(v) {
    if (!v || typeof v !== "object" || typeof v.image !== "string" || v.image.indexOf("data:image/png;base64,") !== 0 ||
        !(num(v.width, 0) > 0) || !(num(v.height, 0) > 0))
      return;
    hunt.artwork = { hotX: num(v.hotX, 0), hotY: num(v.hotY, 0) };
    var img = $("huntCursor");
    img.src = v.image;
    img.style.width = v.width + "px";
    img.style.height = v.height + "px";
  }
  // The desktop's activity report: the head follows a moving pointer; a teasing shake makes the cat crouch.
  function pointerReport(v) {
    if (!v || typeof v !== "object") return;
    if (v.hunting === true) hunt.teasedAt = now();
    if (companion || state.stage !== "awake") return;
    if (isNum(v.x) && isNum(v.y) && !cat.motion && !(hunt.point && hunt.point.replaceable))
      cat.look(90 + v.x * 400, 90 - v.y * 400);
    if (v.hunting === true && huntFree() && !cat.loop) cat.startLoop("hunt");
    else if (v.hunting !== true && cat.loop === "hunt" && !state.toy && !cat.motion) rest(0.3);
    if (v.hunting === true) considerHunt();
  }

  var desktop = {};
  var calls = [
    "separateWorkProps", "visible", "scale", "groupSize", "nest", "appearance", "nap", "action",
    "cornerMotion", "withdrawCorner", "cursorToy", "toyInput", "tablet", "pullPointer", "stroke",
    "cancelCursorHunt", "cursorHuntPoint", "dragPet", "pullPet", "playHat", "stop", "settle", "run",
    "performance", "refreshWardrobe", "key", "dropPet", "dragGrounded", "releasePull", "hatInput",
    "keyPoint", "follow", "walk", "meet", "welcome", "collision", "greet", "playWithCat", "watchCats",
    "tap", "bond", "pibbinCornerVisit", "pibbinCornerAim", "pibbinCornerLampSettings", "agentAction",
    "work", "waterConfirmed", "cancelReminder", "remind", "focusFinished", "focusMatContact",
    "parkThought", "vocabulary", "vocabularyExit", "toy", "keyboard", "keyboardPrivacy", "mousePlay",
    "pointer", "cursorHuntArtwork", "cursorHuntCapture", "cursorJumpViewport", "cursorJumpRestored", "focus"
  ];
  var handlers = {
    visible: function (v) {
      state.visible = v !== false;
      updateActive();
      if (state.visible) frame();
      else endStroke();
    },
    scale: function (v) { if (num(v, 0) > 0) { state.scale = v; changed(); } },
    nest: function (v) { state.nest = typeof v === "string" ? v : "none"; changed(); },
    appearance: function (v) {
      state.look = v && typeof v === "object" ? v : {};
      state.wearsHat = !!v && v.accessory === "hat";
      if (!state.wearsHat) state.hatLoose = false;
      cat.setLook(v && typeof v === "object" ? v : {});
      changed();
      post({ type: "profileOptions", profession: !!v && v.accessory === "profession" });
    },
    focus: function (v) {
      state.focus = v === true;
      if (!state.route && !state.performance && state.stage === "awake") rest(0.3);
    },
    stroke: stroke,
    tap: tap,
    cursorHuntPoint: huntPoint,
    cursorHuntArtwork: huntArtwork,
    cursorHuntCapture: captured,
    cancelCursorHunt: huntCancelled,
    cursorJumpViewport: leap,
    cursorJumpRestored: leapEnded,
    pointer: pointerReport,
    bond: function (v) {
      if (!v || typeof v !== "object" || !isInt(v.familiarity) ||
          !(v.favorite === null || TOUCHES.indexOf(v.favorite) >= 0))
        return;
      state.bond = { favorite: v.favorite, familiarity: clamp(v.familiarity, 0, 3) };
    },
    greet: greet,
    playWithCat: playWithCat,
    watchCats: watchCats,
    collision: collision,
    welcome: welcome,
    nap: nap,
    action: function (v) {
      if (v === "wake") { wake(); return; }
      if (typeof v !== "string" || !cat.hasMotion(v) || state.route || state.performance || state.corner) return;
      if (state.stage !== "awake") return;
      cat.play(v, function () { rest(0.3); });
    },
    cornerMotion: cornerMotion,
    withdrawCorner: function (id) {
      var c = state.corner;
      if (c && c.id === id && c.reason === "approach") withdraw(c);
    },
    toy: function (v) {
      var was = state.toy;
      state.toy = typeof v === "string" && v ? v : null;
      if (state.toy !== was) endChew();
      state.toyAt = null;
      if (!state.route && !state.performance && state.stage === "awake") rest(0.3);
      changed();
      if (state.toy && state.toy !== was && free()) playedWithToy();
    },
    toyInput: function (v) {
      if (state.toy && v && typeof v === "object" && isNum(v.x) && isNum(v.y) &&
          (v.type === "pointerdown" || v.type === "pointermove")) {
        state.toyAt = { x: v.x, y: v.y };
        var p = toDrawing(state.toyAt.x, state.toyAt.y);
        cat.look(p.x, p.y);
        changed();
        if (free()) {
          playedWithToy();
          pounceAt(v.x, v.y);
        }
      }
    },
    tablet: function (v) {
      var root = document.documentElement;
      if (!v || typeof v !== "object") {
        state.pen = null;
        root.style.removeProperty("--pen-pressure");
        delete root.dataset.pen;
        return;
      }
      var x = Math.max(-1, Math.min(1, num(v.x, 0))), y = Math.max(-1, Math.min(1, num(v.y, 0)));
      var pressure = Math.max(0, Math.min(1, num(v.pressure, 0)));
      state.pen = { x: x, y: y, pressure: pressure, eraser: v.eraser === true };
      // The pen's place on its display, seen from the middle of the drawing (y grows downward there).
      cat.look(90 + x * 400, 90 - y * 400);
      root.style.setProperty("--pen-pressure", String(pressure));
      root.dataset.pen = pressure > 0 ? (state.pen.eraser ? "erasing" : "pressing") : "hovering";
    },
    keyboard: function (v) {
      state.keyboard = typeof v === "string" && v ? v : null;
      if (!state.keyboard) pressCap(null);
      if (!state.route && !state.performance && state.stage === "awake") rest(0.3);
      changed();
    },
    keyboardPrivacy: function (v) { state.keyboardPrivacy = v === true; },
    // A typed key: the paw taps and a click is asked for, heavier for the wide keys.
    key: function (name) {
      if (!state.keyboard || state.keyboardPrivacy) return;
      cat.tapKey();
      pressCap(capNamed(name));
      var heavy = name === "Space" || name === "Enter" || name === "Backspace";
      post({ type: "sound", name: heavy ? "key-heavy" : "key", volume: heavy ? 0.5 : 0.4,
             rate: 0.94 + Math.random() * 0.12 });
    },
    playHat: function (loose) {
      if (!state.wearsHat) return;
      if (!loose && !state.hatLoose) post({ type: "sound", name: "cloth", volume: 0.4 });
      state.hatLoose = !loose;
      if (!state.hatLoose) state.hatAt = null;
      changed();
    },
    // The loose hat carried by the pointer (x from the left, y from the top).
    hatInput: function (v) {
      if (!state.hatLoose || !v || typeof v !== "object" || !isNum(v.x) || !isNum(v.y)) return;
      state.hatAt = { x: clamp(v.x, 18, window.innerWidth - 18), y: clamp(v.y, 11, window.innerHeight) };
      draw();
      if (v.type === "pointerup") frame();
    },
    // A press on the desk keyboard: the paw taps the key under it.
    keyPoint: function (v) {
      if (!state.keyboard || state.keyboardPrivacy || !v || typeof v !== "object") return;
      cat.tapKey();
      if (isNum(v.x) && isNum(v.y)) pressCap(capAt(v.x, v.y));
      post({ type: "sound", name: "key", volume: 0.4, rate: 0.94 + Math.random() * 0.12 });
    },
    // A toy cursor over the cat: the cat watches where it points and paws at it now and then.
    cursorToy: function (v) {
      if (companion || !v || typeof v !== "object" || state.stage !== "awake") return;
      if (isNum(v.aimX) && isNum(v.aimY) && !cat.motion) cat.look(90 + v.aimX * 400, 90 - v.aimY * 400);
      if (huntFree() && now() - state.caught >= 3) {
        state.caught = now();
        if (isNum(v.x)) faceTowards(v.x);
        post({ type: "sound", name: "paw", volume: 0.3 });
        cat.play("pawTap", function () { state.yaw = 0; rest(0.3); changed(); });
      }
    },
    // A click near the cat: a paw at a left click, a play bow at any other.
    mousePlay: function (button) {
      if (!huntFree()) return;
      if (button === 0) post({ type: "sound", name: "paw", volume: 0.3 });
      cat.play(button === 0 ? "pawTap" : "playBow", function () { rest(0.3); });
    },
    // The top agent notice: the cat shows how the work went.
    agentAction: function (status) {
      var motion = { working: "headTilt", done: "cheer", failed: "startled", waiting: "alert" }[status];
      if (!motion || companion || !free() || cat.motion) return;
      cat.play(motion, function () { rest(0.3); });
    },
    // The cat sits down on the focus mat or steps off it.
    focusMatContact: function (on) {
      if (on === true && free() && !cat.motion) cat.play("knead", function () { rest(0.3); });
    },
    // Props drawn apart from the cat are drawn again on the next scene.
    separateWorkProps: function () { workShown = null; },
    dragPet: dragPet,
    dropPet: dropPet,
    dragGrounded: function (token) {
      var drop = state.drop;
      if (drop && drop.token === token) {
        clearTimeout(drop.timer);
        land();
        drop.timer = later(0.15, function () { settle(drop); });
      }
    },
    pullPet: function (v) {
      var velocity = num(v && v.velocity, 0);
      if (state.route || state.performance || state.stage !== "awake") return;
      state.pulled = true;
      if (Math.abs(velocity) > 20) {
        state.yaw = velocity > 0 ? Math.PI / 2 : -Math.PI / 2;
        if (cat.loop !== "walk") cat.startLoop("walk");
      } else if (cat.loop) {
        cat.stopLoop();
        cat.settle("stand", 0.15);
      }
      draw();
    },
    releasePull: function () {
      if (!state.pulled) return;
      state.pulled = false;
      state.yaw = 0;
      if (!state.route && !state.performance) { cat.stopLoop(); rest(0.3); }
      changed();
    },
    stop: function () { endRoute(true); endPerformance(false); endScene(); },
    settle: function () {
      if (state.route) state.route.settling = true;
      endPerformance(true);
    },
    walk: walk,
    run: function (v) {
      var gait = v && v.action === "sprint" ? "sprint" : "run";
      var dx = (gait === "sprint" ? 240 : 140) * state.scale * (Math.random() < 0.5 ? -1 : 1);
      startRoute(v && v.token, dx, null, 0, 0, gait);
    },
    meet: function (v) { startRoute(v && v.token, num(v && v.x, 0), num(v && v.y, 0), 0, 0, "walk"); },
    follow: function (v) {
      var right = num(v && v.leaderYaw, 0) >= 0, reach = 160 * state.scale;
      var available = room(v, right ? "availableRight" : "availableLeft");
      startRoute(v && v.token, (right ? 1 : -1) * Math.min(available, reach), 0,
                 room(v, "availableLeft"), room(v, "availableRight"), "trot");
    },
    performance: perform,
    pibbinCornerVisit: cornerVisit,
    pibbinCornerAim: cornerAim,
    remind: remind,
    cancelReminder: function (keepBowl) {
      var r = state.reminder;
      state.reminder = null;
      state.note = null;
      if (keepBowl !== true) state.bowl = false;
      if (r && cat.motion === r.motion) { cat.endMotion(false); rest(0.3); }
      changed();
    },
    waterConfirmed: function () {
      state.bowl = false;
      changed();
      if (free()) cat.play("cheer", function () { rest(0.3); });
    },
    work: work,
    focusFinished: function () {
      if (free()) cat.play("tailWag", function () { rest(0.3); });
    },
    parkThought: function () {
      if (!free()) return;
      state.note = "takeNote";
      changed();
      cat.play("headTilt", function () { if (!state.reminder) state.note = null; rest(0.3); changed(); });
    },
    vocabularyExit: function (token) { later(0.3, function () { post({ type: "studyExitFinished", token: token }); }); }
  };
  calls.forEach(function (name) {
    desktop[name] = function (value) {
      received.push({ name: name, value: value });
      if (handlers[name]) handlers[name](value);
    };
  });
  // An idle gesture plays when the cat is awake and free; the answer is its length in seconds, 0 when
  // it plays none.
  desktop.idleAction = function (name) {
    received.push({ name: "idleAction", value: name });
    if (!cat.isGesture(name) || state.stage !== "awake" || state.route || state.performance || state.corner ||
        state.scene || state.cornerVisit ||
        state.drop || state.lift > 0 || state.pulled || cat.motion)
      return 0;
    return cat.play(name, function () { rest(0.3); });
  };

  // ---- The desktop's flipbook of idle gestures ----
  // The desktop keeps the pictures of an idle gesture, drawn once for what the page shows now, and plays
  // them itself while the page sleeps. The key names everything drawn (and the window it is drawn in);
  // empty when the gesture would not play or the flipbook cannot show what the page would.
  function hashText(text) {
    var a = 0x811c9dc5, b = 0x2545f491;
    for (var i = 0; i < text.length; i++) {
      var c = text.charCodeAt(i);
      a = Math.imul(a ^ c, 16777619);
      b = Math.imul(b ^ c, 2246822519);
    }
    return (a >>> 0).toString(16) + (b >>> 0).toString(16) + "-" + text.length.toString(16);
  }
  desktop.flipbookKey = function (name) {
    if (!cat.isGesture(name) || !free() || !active() || reduced() || cat.motion || cat.loop || cat.base !== "sit" ||
        state.toy || state.keyboard || state.note || state.bowl || state.held || state.yaw || state.purr ||
        state.stroke || state.watching || state.leap || !state.ready)
      return "";
    // The parts' own poses are left out: a gesture starts from the still pose whatever a glance or a
    // blink left drawn.
    return hashText([window.innerWidth, window.innerHeight, window.devicePixelRatio, pace, companion,
                     document.body.innerHTML.replace(/ style="transform: [^"]*"/g, "")].join("|"));
  };
  var recording = null;
  // Plays the gesture as idleAction does, one picture worth showing at a time: each is posted as
  // "flipbookPicture" once drawn, and the next comes with flipbookNext(). Answers the gesture's length.
  desktop.flipbookRecord = function (name) {
    var seconds = desktop.idleAction(name), drive = seconds ? cat.drive() : null;
    recording = drive ? { name: name, drive: drive, index: 0, start: performance.now() } : null;
    if (recording) showRecorded(recording);
    return seconds;
  };
  // Each picture at its time, as the gesture plays live.
  function showRecorded(r) {
    clearTimeout(r.timer);
    r.timer = setTimeout(function () { drawRecorded(r); }, r.start + r.drive.cues[r.index] - performance.now());
  }
  function drawRecorded(r) {
    if (recording !== r || !r.drive.live) { if (recording === r) recording = null; return; }
    r.drive.seek(r.drive.cues[r.index]);
    // A desktop that stops asking lets the gesture play on.
    r.timer = setTimeout(desktop.flipbookRelease, 3000);
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        if (recording !== r || !r.drive.live) return;
        post({ type: "flipbookPicture", name: r.name, index: r.index, count: r.drive.cues.length,
               at: r.drive.cues[r.index] / 1000, seconds: r.drive.seconds, frame: frameMessage() });
      });
    });
  }
  desktop.flipbookNext = function () {
    var r = recording;
    if (!r) return;
    clearTimeout(r.timer);
    if (++r.index < r.drive.cues.length) { showRecorded(r); return; }
    r.timer = setTimeout(desktop.flipbookRelease, r.start + r.drive.seconds * 1000 - performance.now());
  };
  // The gesture being recorded plays on by itself from where its time has come to.
  desktop.flipbookRelease = function () {
    var r = recording;
    if (!r) return;
    recording = null;
    clearTimeout(r.timer);
    r.drive.resume(performance.now() - r.start);
  };
  // ---- end of the flipbook ----
  window.orvoDesktop = desktop;

  // Study mode's cards (study.js) load the first time the desktop shows them; calls that come while the
  // script loads are handed to it in order once it has run.
  var studyCalls = null, beforeStudy = {};
  ["vocabulary", "vocabularyExit"].forEach(function (name) {
    beforeStudy[name] = desktop[name];
    desktop[name] = function (v) {
      if (!studyCalls) {
        if (name !== "vocabulary" || !v || typeof v !== "object") return beforeStudy[name](v);
        studyCalls = [];
        var script = document.createElement("script");
        script.src = "study.js";
        script.onload = function () {
          studyCalls.forEach(function (c) { desktop[c[0]](c[1]); });
        };
        script.onerror = function () {
          // Nothing shown: the exit is answered as without a study, and the next call tries again.
          var missed = studyCalls;
          studyCalls = null;
          script.remove();
          post({ type: "studyRenderError", message: "study.js did not load" });
          missed.forEach(function (c) { if (c[0] === "vocabularyExit") beforeStudy.vocabularyExit(c[1]); });
        };
        document.head.appendChild(script);
      }
      studyCalls.push([name, v]);
    };
  });
  // Ends the renderer process: an array past the engine's size limit is fatal
  // to it at once; exhausting the heap is the slow way if that one is not.
  window.orvoCrash = function () {
    try { "xy".repeat(1 << 26).split(""); } catch (e) {}
    for (var hog = [];;) hog.push(new Array(1 << 22).fill(0));
  };

  // The capture page's own part: only a page opened with "?capture" loads it, before the page is ready.
  if (params.has("capture")) {
    var capture = document.createElement("script");
    capture.src = "capture.js";
    capture.async = false;
    document.body.appendChild(capture);
  }

  function start() {
    draw();
    if (params.has("neverReady")) return;
    if (params.has("error")) {
      var message = params.get("error");
      post(message ? { type: "error", message: message } : { type: "error" });
      return;
    }
    state.ready = true;
    post({ type: "ready" });
    frame();
  }
  if (document.readyState === "complete") start();
  else window.addEventListener("load", start);
})();
