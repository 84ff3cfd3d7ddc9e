// SPDX-License-Identifier: GPL-3.0-or-later
// The pet page's study mode: the round's cards, the word library and the exit, drawn plainly beside the
// cat while the desktop's "vocabulary" presentation is set. Every button posts one study command.
(function () {
  "use strict";
  var desktop = window.orvoDesktop, received = window.orvoReceived, post = window.orvoPost;
  if (!desktop || !post) return;

  var box = document.createElement("div");
  box.id = "study";
  box.style.cssText = "position:absolute;left:56%;right:8px;top:8px;bottom:8px;display:none;z-index:5;" +
    "box-sizing:border-box;padding:10px;border-radius:12px;background:rgba(255,252,245,0.97);color:#333;" +
    "font:13px sans-serif;box-shadow:0 2px 8px rgba(0,0,0,0.25);overflow:hidden;" +
    "transition:opacity 0.25s,transform 0.25s";
  document.body.appendChild(box);

  var shown = null, query = "";
  // The glyph outlines of each card, kept by card id: a card's outlines come once per round.
  var glyphs = {};

  function el(tag, text, css) {
    var e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;
    if (css) e.style.cssText = css;
    return e;
  }
  function button(label, command, extra) {
    var b = el("button", label, "margin:3px 4px 0 0;padding:3px 8px;border-radius:8px;border:1px solid #c9b;" +
      "background:#fff;font:12px sans-serif;cursor:pointer");
    b.id = "study-" + command + (extra && extra.id !== undefined ? "-" + extra.id : "");
    b.dataset.command = command;
    b.addEventListener("click", function () {
      var message = { type: "vocabulary", command: command };
      Object.keys(extra || {}).forEach(function (k) { message[k] = extra[k]; });
      post(message);
    });
    return b;
  }
  // Where the study takes clicks, in panel points from the bottom-left corner.
  function reportBounds() {
    var areas = [];
    if (shown) {
      var r = box.getBoundingClientRect();
      if (r.width > 0 && r.height > 0) areas.push([r.left, window.innerHeight - r.bottom, r.width, r.height]);
    }
    post({ type: "studyBounds", areas: areas });
  }

  // One glyph's outline ("m x y l x y q x y cx cy b x y c1x c1y c2x c2y", thousandths of an em, y up) as
  // SVG path data moved right by `dx`, y down.
  function outlinePath(o, dx) {
    var t = String(o).split(" "), d = [], i = 0, started = false;
    function pt(x, y) { return (Number(x) + dx) + " " + -Number(y); }
    while (i < t.length) {
      var c = t[i];
      if (c === "m") { d.push((started ? "Z " : "") + "M " + pt(t[i + 1], t[i + 2])); started = true; i += 3; }
      else if (c === "l") { d.push("L " + pt(t[i + 1], t[i + 2])); i += 3; }
      else if (c === "q") { d.push("Q " + pt(t[i + 3], t[i + 4]) + " " + pt(t[i + 1], t[i + 2])); i += 5; }
      else if (c === "b") {
        d.push("C " + pt(t[i + 3], t[i + 4]) + " " + pt(t[i + 5], t[i + 6]) + " " + pt(t[i + 1], t[i + 2]));
        i += 7;
      } else i += 1;
    }
    if (started) d.push("Z");
    return d.join(" ");
  }
  // The text drawn from its glyph outlines at `size` pixels, at most `width` wide; none when a character
  // has no outline.
  var SVG = "http://www.w3.org/2000/svg";
  function outlined(text, map, size, width) {
    if (!text || !map || typeof map !== "object") return null;
    var x = 0, d = [];
    for (var i = 0; i < text.length; i++) {
      var g = map[text.charAt(i)];
      if (!g || typeof g !== "object" || typeof g.o !== "string" || typeof g.ha !== "number") return null;
      if (g.o) d.push(outlinePath(g.o, x));
      x += g.ha;
    }
    if (x <= 0) return null;
    var svg = document.createElementNS(SVG, "svg"), path = document.createElementNS(SVG, "path");
    svg.setAttribute("viewBox", "0 -900 " + x + " 1150");
    svg.setAttribute("class", "glyphs");
    svg.setAttribute("aria-hidden", "true");
    var w = Math.min(x / 1000 * size, width), k = w / (x / 1000 * size);
    svg.style.cssText = "display:block;width:" + w + "px;height:" + 1.15 * size * k + "px;overflow:visible";
    path.setAttribute("d", d.join(" "));
    path.setAttribute("fill", "currentColor");
    svg.appendChild(path);
    return svg;
  }
  // A line of the card: the outlines where they came, the text otherwise (kept for reading either way).
  function line(text, map, size, css, id) {
    var e = el("div", undefined, css);
    if (id) e.id = id;
    var svg = outlined(text, map, size, Math.max(40, box.clientWidth - 24));
    var t = el("span", text, svg ? "position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0)" : "");
    e.appendChild(t);
    if (svg) {
      e.style.position = "relative";
      e.setAttribute("aria-label", text);
      e.appendChild(svg);
    }
    return e;
  }

  function drawReview(p) {
    var card = (p.cards || [])[0];
    if (!card) return;
    (p.cards || []).forEach(function (c) {
      if (c && (c.latin || c.han)) glyphs[c.id] = { latin: c.latin, han: c.han };
    });
    var outlines = glyphs[card.id] || {};
    box.appendChild(el("div", "第 " + (p.finished + 1) + " / " + p.total + " 个", "color:#886;font-size:11px"));
    box.appendChild(line(String(card.word || ""), outlines.latin, 22, "font:bold 22px sans-serif;margin:8px 0 2px",
                         "study-word"));
    if (p.showPhonetics && card.phonetic) box.appendChild(el("div", String(card.phonetic), "color:#777"));
    if (p.revealed) box.appendChild(line(String(card.hint || ""), outlines.han, 15, "margin:8px 0;font-size:15px",
                                         "study-hint"));
    var row = el("div");
    if (!p.revealed) row.appendChild(button("看答案", "reveal", { wordID: card.id }));
    row.appendChild(button("记得", "known", { wordID: card.id }));
    row.appendChild(button("忘了", "again", { wordID: card.id }));
    row.appendChild(button("发音", "speak", { wordID: card.id }));
    box.appendChild(row);
  }
  function drawLibrary(p) {
    var counts = p.counts || {};
    var filters = el("div");
    [["all", "全部"], ["known", "记得"], ["retry", "要复习"]].forEach(function (f) {
      var b = button(f[1] + " " + (counts[f[0]] || 0), "filter", { filter: f[0], query: query });
      if (p.filter === f[0]) b.style.fontWeight = "bold";
      filters.appendChild(b);
    });
    box.appendChild(filters);
    var search = el("input", undefined, "width:90%;margin:6px 0;font:12px sans-serif");
    search.id = "study-query";
    search.value = query;
    search.placeholder = "搜索单词";
    search.addEventListener("keydown", function (e) {
      if (e.key !== "Enter") return;
      query = search.value;
      post({ type: "vocabulary", command: "search", query: query, page: 0 });
    });
    box.appendChild(search);
    var list = el("div", undefined, "max-height:150px;overflow:auto");
    (p.results || []).forEach(function (w) {
      var line = el("div", String(w.word || "") + "  " + String(w.hint || ""), "padding:2px 0;border-bottom:1px solid #eee");
      if (w.status === "known") line.appendChild(el("span", " ✓", "color:#4a4"));
      if (w.status !== "retry") line.appendChild(button("复习", "retry", { id: w.id, query: query }));
      list.appendChild(line);
    });
    box.appendChild(list);
    var page = typeof p.page === "number" ? p.page : 0;
    var paging = el("div");
    if (page > 0) paging.appendChild(button("上一页", "search", { query: query, page: page - 1 }));
    if (p.hasNextPage) paging.appendChild(button("下一页", "search", { query: query, page: page + 1 }));
    paging.appendChild(button("返回", "resume"));
    box.appendChild(paging);
  }

  function place() {
    var cat = document.getElementById("cat").getBoundingClientRect();
    box.style.left = Math.round(Math.max(8, Math.min(cat.right + 8, window.innerWidth - 208))) + "px";
  }

  function draw(p) {
    shown = p && typeof p === "object" ? p : null;
    box.textContent = "";
    if (!shown) {
      box.style.display = "none";
      delete document.body.dataset.study;
      glyphs = {};
      return;
    }
    // The cat stands at a third of the window, where it stood on the desk; the card beside it, clear of its
    // head.
    document.body.dataset.study = "1";
    box.style.display = "block";
    place();
    box.style.opacity = "1";
    box.style.transform = "none";
    box.dataset.mode = String(p.mode || "");
    if (p.mode === "review") drawReview(p);
    else if (p.mode === "library") drawLibrary(p);
    else {
      box.appendChild(el("div", String(p.message || ""), "margin:10px 0;font-size:15px"));
      if (p.mode === "done" && p.canContinue) box.appendChild(button("再来一轮", "round"));
    }
    var tools = el("div", undefined, "position:absolute;left:10px;bottom:8px");
    if (p.mode !== "library") {
      tools.appendChild(button("词库", "library"));
      tools.appendChild(button("进度", "progress"));
    }
    tools.appendChild(button("关闭", "close"));
    box.appendChild(tools);
    reportBounds();
  }

  desktop.vocabulary = function (v) {
    received.push({ name: "vocabulary", value: v });
    try {
      draw(v);
    } catch (e) {
      // A card that cannot be drawn is reported; the desktop only logs it.
      post({ type: "studyRenderError", message: String(e && e.message || e) });
    }
  };
  // The exit: the study box fades, then the desktop may shrink the window.
  desktop.vocabularyExit = function (token) {
    received.push({ name: "vocabularyExit", value: token });
    box.style.opacity = "0";
    box.style.transform = "translateY(12px)";
    setTimeout(function () { post({ type: "studyExitFinished", token: token }); }, 300);
  };
  window.addEventListener("resize", function () {
    if (!shown) return;
    place();
    reportBounds();
  });
})();
