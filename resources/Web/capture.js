// SPDX-License-Identifier: GPL-3.0-or-later
// The pet page's capture mode: the cat alone for a streaming tool. "?capture" takes the capture window's
// calls from the desktop; "?capture=1&obs=1" is a browser source that reads the loopback server instead.
(function () {
  "use strict";
  var params = new URLSearchParams(location.search);
  if (!params.has("capture")) return;
  var desktop = window.orvoDesktop, cat = window.orvoCat, received = window.orvoReceived;
  if (!desktop || !cat) return;
  var root = document.documentElement;
  root.dataset.capture = params.get("obs") === "1" ? "obs" : "window";

  function num(v) { return typeof v === "number" && isFinite(v) ? Math.max(-1, Math.min(1, v)) : 0; }
  function setBackground(green) {
    var colour = green ? "#00ff00" : "transparent";
    root.style.background = colour;
    document.body.style.background = colour;
  }
  // The cat looks where the pointer is on its display (y grows upward there).
  function lookAt(v) {
    if (!v || typeof v !== "object" || root.dataset.pen) return;
    cat.look(90 + num(v.x) * 400, 90 - num(v.y) * 400);
  }

  desktop.captureBackground = function (v) {
    received.push({ name: "captureBackground", value: v });
    setBackground(v === true);
  };
  var pointer = desktop.pointer;
  desktop.pointer = function (v) {
    pointer(v);
    lookAt(v);
  };

  if (root.dataset.capture !== "obs") return;

  // The browser source: the look, the pointer, quiet, keyboard privacy and the first agent notice, a few
  // times a second.
  var notice = document.createElement("div");
  notice.id = "captureNotice";
  notice.style.cssText = "position:absolute;left:8px;top:8px;max-width:70%;padding:4px 8px;border-radius:8px;" +
    "background:rgba(255,255,255,0.9);color:#333;font:12px sans-serif;display:none";
  document.body.appendChild(notice);
  var STATUS = { working: "进行中", done: "已完成", failed: "失败", waiting: "等待中" };
  var lookID = null, busy = false;

  function get(path) {
    return fetch(path, { cache: "no-store" }).then(function (r) {
      if (!r.ok) throw new Error(path);
      return r.json();
    });
  }
  function applyState(s) {
    if (!s || typeof s !== "object") return;
    root.dataset.quiet = s.quiet === true ? "1" : "0";
    if ((s.secure === true) !== (root.dataset.secure === "1")) desktop.keyboardPrivacy(s.secure === true);
    root.dataset.secure = s.secure === true ? "1" : "0";
    if (s.pointer && typeof s.pointer === "object") desktop.pointer({ x: num(s.pointer.x), y: num(s.pointer.y) });
    var a = s.agent;
    if (a && typeof a === "object") {
      notice.textContent = String(a.source || "") + " " + (STATUS[a.status] || String(a.status || ""));
      notice.style.display = "block";
    } else {
      notice.style.display = "none";
    }
    if (typeof s.appearanceID === "number" && s.appearanceID !== lookID) {
      var wanted = s.appearanceID;
      return get("/appearance").then(function (l) {
        if (l && typeof l.look === "object" && l.look) desktop.appearance(l.look);
        lookID = l && typeof l.id === "number" ? l.id : wanted;
      });
    }
  }
  function poll() {
    if (busy) return;
    busy = true;
    get("/state").then(applyState).catch(function () {}).then(function () { busy = false; });
  }
  setInterval(poll, 200);
  poll();
})();
