// SPDX-License-Identifier: GPL-3.0-or-later
// The look studio's stand-in: a small cat preview in the look's colours and the editor's control trees,
// speaking the studio page protocol with the control window. No network; nothing drawn while hidden.
(function () {
  "use strict";

  // Messages from the native side, oldest first, for tests to read.
  var received = [];
  window.orvoReceived = received;
  // Failure switches, kept for the session so that a reload keeps the page's address.
  var switches = {};
  try { switches = JSON.parse(sessionStorage.getItem("studioSwitches") || "{}") || {}; } catch (e) { switches = {}; }

  function post(message) {
    var handlers = window.webkit && window.webkit.messageHandlers;
    if (handlers && handlers.orvoDesktop) handlers.orvoDesktop.postMessage(message);
  }
  function $(id) { return document.getElementById(id); }

  var TABS = ["wardrobe", "weekly", "shape", "coat", "patterns", "eyes", "profession", "accessories", "profile",
              "paint", "library"];
  // The tabs' names as the editor's tab bar shows them.
  var TAB_NAMES = { wardrobe: "穿搭", weekly: "一周穿搭", shape: "塑形", coat: "毛色", patterns: "花纹", eyes: "眼睛",
                    profession: "职业装扮", accessories: "配饰", profile: "声音与性格", paint: "绘画", library: "外观库" };
  var state = {
    look: {}, saved: "{}", skinID: "", skins: [], tab: "wardrobe", scene: { page: "home", editing: false },
    toy: "", visible: false, zoom: 1, turn: 0, mode: 0, compare: false, view: "front", history: [], future: [],
    day: 0, section: "body"
  };

  // --- The preview

  var cat = window.OrvoCat.create($("cat"), { pace: 1 });
  var paint = $("paint"), pen = paint.getContext("2d");
  function showing() { return state.visible && !document.hidden; }
  function drawPreview() {
    cat.setActive(showing());
    if (!showing()) return;
    cat.setLook(state.look);
    $("turn").style.transform = "scale(" + state.zoom + ") rotateY(" + state.turn + "deg)";
    $("toy").style.display = state.toy && state.scene.page === "companion" ? "block" : "none";
    document.body.className = (state.scene.page === "home" ? "home" : "") + (state.tab === "paint" ? " painting" : "");
    $("tabname").textContent = state.scene.editing ? TAB_NAMES[state.tab] || "" : "";
  }
  document.addEventListener("visibilitychange", drawPreview);

  // A drag turns the cat; a click without a drag pets it.
  var drag = null;
  $("stage").addEventListener("pointerdown", function (e) {
    if (state.tab === "paint" && state.scene.editing) return;
    drag = { x: e.clientX, turn: state.turn, moved: false };
  });
  window.addEventListener("pointermove", function (e) {
    if (!drag) return;
    var dx = e.clientX - drag.x;
    if (Math.abs(dx) > 4) drag.moved = true;
    state.turn = Math.max(-60, Math.min(60, drag.turn + dx / 3));
    if (drag.moved) drawPreview();
  });
  window.addEventListener("pointerup", function (e) {
    var was = drag;
    drag = null;
    if (was && !was.moved && $("cat").contains(e.target)) {
      if (cat.hasMotion("affection")) cat.play("affection", function () {});
      post({ type: "surfacePet" });
    }
  });
  // The paint layer.
  var stroke = null;
  paint.addEventListener("pointerdown", function (e) {
    stroke = true;
    pen.strokeStyle = state.look.paintColor || "#c8453c";
    pen.lineWidth = 4;
    pen.lineCap = "round";
    pen.beginPath();
    pen.moveTo(e.offsetX, e.offsetY);
  });
  paint.addEventListener("pointermove", function (e) {
    if (!stroke) return;
    pen.lineTo(e.offsetX, e.offsetY);
    pen.stroke();
  });
  paint.addEventListener("pointerup", function () {
    if (stroke) change("paint", String(Date.now()));
    stroke = null;
  });

  // --- The look

  function lookText() { return JSON.stringify(state.look); }
  function changed() { return lookText() !== state.saved; }
  // A short text for screen readers while the user edits here.
  function announce(text) { post({ type: "surfaceAnnouncement", message: text }); }
  function change(key, value) {
    state.history.push(lookText());
    state.future = [];
    state.look = Object.assign({}, state.look);
    state.look[key] = value;
    drawPreview();
  }
  function hex32() {
    var bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return Array.prototype.map.call(bytes, function (b) { return (b + 256).toString(16).slice(1); }).join("");
  }
  // The cat as dressed, for pictures: a still sitting cat of its own out of sight, drawn with the look and
  // turned into an image (loaded asynchronously) whenever a picture of a new look is asked for.
  var sitter = (function () {
    var holder = document.createElement("div");
    holder.style.cssText = "position:absolute;left:-10000px;top:0;width:180px;height:150px;visibility:hidden";
    holder.innerHTML = '<svg viewBox="0 0 180 150" width="180" height="150" xmlns="http://www.w3.org/2000/svg">' +
      '<g id="pose" class="part" data-part="root"></g></svg>';
    document.body.appendChild(holder);
    var svg = holder.firstChild, rig = window.OrvoCat.create(svg, { pace: 1 });
    rig.setActive(false);
    return { svg: svg, rig: rig };
  })();
  var picture = { key: null, image: null, pending: null, waiting: [] };
  function repicture() {
    var key = lookText();
    if (key === picture.key || key === picture.pending) return;
    picture.pending = key;
    sitter.rig.setLook(state.look);
    var drawing = sitter.svg.cloneNode(true);
    var style = document.createElementNS("http://www.w3.org/2000/svg", "style");
    style.textContent = ".part { transform-box: view-box; transform-origin: 0 0; }";
    drawing.insertBefore(style, drawing.firstChild);
    var image = new Image();
    image.onload = image.onerror = function (e) {
      if (picture.pending !== key) return;
      picture.pending = null;
      picture.key = key;
      picture.image = e.type === "load" ? image : null;
      var waiting = picture.waiting;
      picture.waiting = [];
      waiting.forEach(function (fn) { fn(); });
    };
    image.src = "data:image/svg+xml;charset=utf-8," + encodeURIComponent(new XMLSerializer().serializeToString(drawing));
  }
  // Runs `fn` once the picture of the look as it stands is drawn.
  function whenPictured(fn) {
    repicture();
    if (picture.key === lookText()) fn();
    else picture.waiting.push(fn);
  }
  // A square PNG of the cat as dressed, with what was painted, on the stage's backdrop.
  function thumbnail(size) {
    var c = document.createElement("canvas");
    c.width = c.height = size;
    var g = c.getContext("2d");
    var backdrop = g.createRadialGradient(size / 2, size * 0.4, 0, size / 2, size / 2, size * 0.75);
    backdrop.addColorStop(0, "#fff8ef");
    backdrop.addColorStop(0.55, "#f3e3cf");
    backdrop.addColorStop(1, "#dcc3a6");
    g.fillStyle = backdrop;
    g.fillRect(0, 0, size, size);
    var height = size * 150 / 180, top = (size - height) / 2;
    if (picture.image) {
      g.drawImage(picture.image, 0, top, size, height);
    } else {
      g.fillStyle = state.look.baseColor || "#2b2a2e";
      g.beginPath();
      g.arc(size / 2, size / 2, size / 2.4, 0, Math.PI * 2);
      g.fill();
    }
    g.drawImage(paint, 0, top, size, height);
    return c.toDataURL("image/png");
  }
  function record() {
    var look = Object.assign({}, state.look);
    if (!look.name) look.name = "栗糯";
    return { format: "orvo-cat-skin", model: "orvo", surfaceVersion: 1, id: state.skinID || hex32(), look: look,
             thumbnail: thumbnail(64) };
  }

  function isRecord(skin) {
    if (!skin || typeof skin !== "object" || Array.isArray(skin)) return false;
    if (skin.format !== "orvo-cat-skin" || skin.model !== "orvo" || skin.surfaceVersion !== 1) return false;
    if (typeof skin.id !== "string" || !/^[0-9a-f]{32}$/.test(skin.id) || typeof skin.thumbnail !== "string") return false;
    if (!skin.look || typeof skin.look !== "object" || Array.isArray(skin.look)) return false;
    return Object.keys(skin.look).every(function (k) { return typeof skin.look[k] === "string"; });
  }

  // --- The control trees, one per tab

  function node(id, kind, fields) { return Object.assign({ id: id, kind: kind }, fields || {}); }
  function button(id, title, fields) { return node(id, "button", Object.assign({ title: title }, fields || {})); }
  function range(id, title, key, min, max, step) {
    return node(id, "range", { title: title, value: String(state.look[key] || min), minimum: min, maximum: max, step: step });
  }
  var FURS = [["black", "黑色"], ["white", "白色"], ["orange", "橘色"], ["gray", "灰色"], ["cream", "奶油"]];
  var EYES = [["amber", "琥珀"], ["green", "绿色"], ["blue", "蓝色"], ["copper", "铜色"]];
  var DAYS = ["周一", "周二", "周三", "周四", "周五", "周六", "周日"];

  function tools() {
    return [
      button("save", "保存", { disabled: !changed(), variant: "accent" }),
      node("mode", "buttons", { children: [button("mode.0", "旋转", { selected: state.mode === 0 }),
                                           button("mode.1", "绘画", { selected: state.mode === 1 })] }),
      button("undo", "撤销", { disabled: !state.history.length }),
      button("redo", "重做", { disabled: !state.future.length }),
      button("compare", "对比", { selected: state.compare }),
      node("views", "buttons", { title: "视角", children: [button("view.front", "正面", { selected: state.view === "front" }),
                                                          button("view.side", "侧面", { selected: state.view === "side" })] })
    ];
  }
  function inspector() {
    return [
      node("inspector.title", "h3", { title: "当前造型" }),
      node("inspector.name", "text", { title: "名字", value: state.look.name || "" }),
      node("inspector.summary", "output", { title: changed() ? "有未保存的更改" : "已保存" }),
      node("inspector.files", "section", { children: [
        button("import-skin", "导入造型", { command: "import" }),
        button("export-skin", "导出造型", { command: "export" }),
        button("export-card", "导出造型卡", { command: "card" })
      ] })
    ];
  }
  function choices() {
    var t = state.tab;
    if (t === "wardrobe") {
      return [node("wardrobe.title", "h2", { title: "穿搭" }),
        node("wardrobe.card", "outfit-card", { children: [
          node("wardrobe.heading", "outfit-heading", { children: [node("wardrobe.heading.title", "h3", { title: "我的造型" }),
                                                                   node("wardrobe.heading.note", "span", { title: state.skins.length + " 套" })] }),
          node("wardrobe.list", "outfit-list", { children: state.skins.concat([{ id: "base", look: {} }]).map(function (s, i) {
            return button("wear." + (s.id || i), (s.look && s.look.name) || "基础造型", {
              command: "wear-theme", selected: (s.id || "") === state.skinID, subtitle: "造型", badge: i === 0 ? "新" : null,
              accessibility: "穿上" + ((s.look && s.look.name) || "基础造型"), wash: (s.look && s.look.baseColor) || "#e8dccb",
              image: s.thumbnail || null });
          }) }),
          node("wardrobe.actions", "outfit-actions", { children: [button("remove-skin", "删除造型", { variant: "destructive", disabled: !state.skinID })] }),
          node("wardrobe.more", "outfit-details", { children: [node("wardrobe.more.summary", "summary", { title: "更多" }),
                                                               node("wardrobe.more.text", "p", { title: "造型保存在我的猫咪里。" })] })
        ] })];
    }
    if (t === "weekly") {
      return [node("weekly.title", "h2", { title: "一周穿搭" }),
        node("weekly.days", "week-list", { children: DAYS.map(function (d, i) {
          return button("week." + i, d, { command: "week-day", selected: state.day === i, subtitle: "基础造型" });
        }) })];
    }
    if (t === "shape") {
      return [node("shape.title", "h2", { title: "塑形" }),
        button("shape.body", "身体", { command: "shape-section", selected: state.section === "body" }),
        button("shape.head", "头部", { command: "shape-section", selected: state.section === "head" }),
        node("shape.row", "row", { title: "体型", children: [range("shape.build", "体型", "buildScale", 0.8, 1.2, 0.01)] }),
        range("shape.tail", "尾巴", "tailScale", 0, 1, 0.05)];
    }
    if (t === "coat") {
      return [node("coat.title", "h2", { title: "毛色" }),
        node("coat.furs", "buttons", { variant: "compact", children: FURS.map(function (f) {
          return button("choices.fur." + f[0], f[1], { selected: state.look.fur === f[0] });
        }) }),
        node("coat.base", "color", { title: "底色", value: state.look.baseColor || "#2b2a2e" }),
        node("coat.length", "select", { title: "毛长", value: state.look.coatLength || "normal",
          options: [{ title: "短", value: "short" }, { title: "适中", value: "normal" }, { title: "长", value: "long" }] })];
    }
    if (t === "patterns") {
      return [node("patterns.title", "h2", { title: "花纹" }),
        node("patterns.paws", "checkbox", { title: "白手套", value: String(state.look.whitePaws === "on") }),
        node("patterns.bib", "checkbox", { title: "白围兜", value: String(state.look.whiteBib === "on"), variant: "switch" }),
        node("patterns.more", "details", { children: [node("patterns.more.summary", "summary", { title: "花纹说明" }),
                                                      node("patterns.more.text", "p", { title: "虎斑、斑点和重点色。" })] })];
    }
    if (t === "eyes") {
      return [node("eyes.title", "h2", { title: "眼睛" }),
        node("eyes.choices", "buttons", { children: EYES.map(function (e) {
          return button("choices.eyes." + e[0], e[1], { selected: state.look.eyes === e[0], color: null });
        }) })];
    }
    if (t === "profession") {
      return [node("profession.title", "h2", { title: "职业装扮" }),
        node("profession.pick", "select", { title: "职业", value: state.look.profession || "none",
          options: [{ title: "无", value: "none" }, { title: "厨师", value: "chef" }, { title: "画家", value: "painter" }] })];
    }
    if (t === "accessories") {
      return [node("accessories.title", "h2", { title: "配饰" }),
        button("accessories.bow", "蝴蝶结", { image: "desktop/accessories/bow.png", selected: state.look.accessory === "bow" }),
        button("accessories.collar", "项圈", { color: collarColour(), selected: !!state.look.collar && state.look.collar !== "none" })];
    }
    if (t === "profile") {
      return [node("profile.title", "h2", { title: "声音与性格" }),
        node("profile.rate", "number", { title: "语速", value: state.look.voiceRate || "1" }),
        button("play-voice", "试听声音", { command: "voice" }),
        button("stop-voice", "停止试听"),
        button("profile.calm", "安静", { command: "personality", selected: state.look.personality === "calm" })];
    }
    if (t === "paint") {
      return [node("paint.title", "h2", { title: "绘画" }),
        node("paint.color", "color", { title: "画笔", value: state.look.paintColor || "#c8453c" }),
        button("paint.clear", "清除", { variant: "destructive" })];
    }
    return [node("library.title", "h2", { title: "外观库" }),
      node("library.note", "p", { title: "我的猫咪里有 " + state.skins.length + " 套造型。" })];
  }
  // The collar button's swatch: the look's own colour, else the collar drawn by default.
  function collarColour() {
    var c = state.look.collar;
    return c && /^#[0-9a-fA-F]{6}$/.test(c) ? c : "#c8453c";
  }
  function publish() {
    post({ type: "surfaceControls", choices: choices(), inspector: inspector(), tools: tools(), tab: state.tab });
  }

  // --- Operating the nodes

  function activate(id, value, live) {
    var m;
    if (id === "save") {
      whenPictured(function () {
        var saved = record();
        state.skinID = saved.id;
        state.saved = lookText();
        post({ type: "save", intent: "upsert", skin: saved, activate: true });
        announce("外观已保存");
        drawPreview();
        publish();
      });
      return;
    } else if (id === "import-skin") {
      post({ type: "surfaceFile", command: "import-skin" });
    } else if (id === "export-skin") {
      whenPictured(function () { post({ type: "export", skin: record() }); });
    } else if (id === "export-card") {
      whenPictured(function () {
        var card = thumbnail(256);
        post({ type: "exportCard", filename: ((state.look.name || "栗糯") + "-造型卡.png"), data: card.slice(card.indexOf(",") + 1) });
      });
    } else if (id === "remove-skin") {
      if (state.skinID) post({ type: "save", intent: "delete", id: state.skinID });
    } else if (id === "play-voice") {
      post({ type: "previewVoice", voice: state.look.voice || "orvo", rate: state.look.voiceRate || "1" });
    } else if (id === "stop-voice") {
      post({ type: "stopVoicePreview" });
    } else if (id === "undo" && state.history.length) {
      state.future.push(lookText());
      state.look = JSON.parse(state.history.pop());
      announce("已撤销");
    } else if (id === "redo" && state.future.length) {
      state.history.push(lookText());
      state.look = JSON.parse(state.future.pop());
      announce("已重做");
    } else if (id === "compare") {
      state.compare = !state.compare;
    } else if ((m = /^mode\.(\d)$/.exec(id))) {
      state.mode = Number(m[1]);
    } else if ((m = /^view\.(\w+)$/.exec(id))) {
      state.view = m[1];
      state.turn = m[1] === "side" ? 60 : 0;
    } else if ((m = /^week\.(\d)$/.exec(id))) {
      state.day = Number(m[1]);
    } else if ((m = /^shape\.(body|head)$/.exec(id))) {
      state.section = m[1];
    } else if ((m = /^choices\.(fur|eyes)\.(\w+)$/.exec(id))) {
      change(m[1], m[2]);
    } else if ((m = /^wear\.(.*)$/.exec(id))) {
      var skin = state.skins.filter(function (s) { return s.id === m[1]; })[0];
      state.skinID = skin ? skin.id : "";
      state.look = Object.assign({ name: state.look.name }, skin ? skin.look : {});
      state.saved = lookText();
    } else if (id === "paint.clear") {
      pen.clearRect(0, 0, paint.width, paint.height);
    } else {
      var keys = { "inspector.name": "name", "shape.build": "buildScale", "shape.tail": "tailScale", "coat.base": "baseColor",
                   "coat.length": "coatLength", "profession.pick": "profession", "profile.rate": "voiceRate",
                   "paint.color": "paintColor", "accessories.bow": "accessory", "accessories.collar": "collar",
                   "profile.calm": "personality", "patterns.paws": "whitePaws", "patterns.bib": "whiteBib" };
      if (!keys[id]) return;
      var v = value;
      if (id === "patterns.paws" || id === "patterns.bib") v = value === "true" ? "on" : "off";
      if (id === "accessories.bow") v = "bow";
      if (id === "profile.calm") v = "calm";
      if (live && id.indexOf("shape.") !== 0) return;
      change(keys[id], v);
    }
    drawPreview();
    publish();
  }

  // --- The native side's messages

  var gestures = { pet: "affection", play: "play", feed: "sniff" };
  function receive(message) {
    if (!message || typeof message !== "object") return;
    received.push(message);
    var v = message.value;
    switch (message.type) {
    case "open":
      state.look = Object.assign({}, (v && v.look) || {});
      state.saved = lookText();
      state.skinID = (v && v.id) || "";
      state.skins = (v && Array.isArray(v.skins)) ? v.skins : [];
      state.history = [];
      state.future = [];
      break;
    case "scene":
      // What the editor last said is not left behind on the other pages.
      if (state.scene.editing && !message.editing) $("status").textContent = "";
      state.scene = { page: String(message.page || "home"), editing: !!message.editing };
      break;
    case "library":
      // The library's looks after a save.
      if (Array.isArray(v)) state.skins = v;
      break;
    case "toy":
      state.toy = String(v || "");
      break;
    case "visibility":
      state.visible = v === true;
      break;
    case "preset":
      if (v && typeof v.name === "string") state.look = Object.assign({}, state.look, { name: v.name });
      break;
    case "gesture":
      if (gestures[v] && cat.hasMotion(gestures[v]) && showing()) cat.play(gestures[v], function () {});
      return;
    case "tab":
      if (TABS.indexOf(v) >= 0) state.tab = v;
      break;
    case "zoom":
      state.zoom = Math.max(0.6, Math.min(1.8, state.zoom + 0.1 * (Number(v) || 0)));
      break;
    case "activate":
      activate(String(message.id), String(message.value), !!message.live);
      return;
    case "file":
      // An imported look file: a look record is worn and saved; anything else leaves the look as it is.
      var skin = null;
      try { skin = JSON.parse(decodeURIComponent(escape(atob(v.data)))); } catch (e) { skin = null; }
      if (!isRecord(skin)) {
        $("status").textContent = "无法读取造型文件。";
        return;
      }
      state.look = Object.assign({}, skin.look);
      state.skinID = skin.id;
      state.saved = lookText();
      post({ type: "save", intent: "upsert", skin: skin, activate: true });
      break;
    case "status":
      $("status").textContent = String(v || "");
      if (console && console.log) console.log("studio status: " + String(v || ""));
      return;
    case "didSave":
      $("status").textContent = v === true ? "已保存" : String(v);
      return;
    default:
      return;
    }
    drawPreview();
    if (["open", "tab", "preset", "file", "library"].indexOf(message.type) >= 0) publish();
  }
  window.orvoSurfaceHost = receive;

  window.studioTest = {
    post: function (type, body) { post(Object.assign({}, body || {}, { type: type })); },
    // Switches for the next load: "failDrawing" (reports "surfaceError", never ready), "neverReady".
    setSwitch: function (name, on) {
      switches[name] = !!on;
      sessionStorage.setItem("studioSwitches", JSON.stringify(switches));
    },
    // Asks for the export of the look as it stands; returns the record sent.
    exportLook: function () {
      var skin = record();
      post({ type: "export", skin: skin });
      return skin;
    },
    get state() { return JSON.parse(JSON.stringify(state)); }
  };

  if (switches.failDrawing) {
    post({ type: "surfaceError" });
    return;
  }
  if (!switches.neverReady) post({ type: "surfaceReady" });
})();
