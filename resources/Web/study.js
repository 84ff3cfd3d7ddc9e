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

  function drawReview(p) {
    var card = (p.cards || [])[0];
    if (!card) return;
    box.appendChild(el("div", "第 " + (p.finished + 1) + " / " + p.total + " 个", "color:#886;font-size:11px"));
    var word = el("div", String(card.word || ""), "font:bold 22px sans-serif;margin:8px 0 2px");
    word.id = "study-word";
    box.appendChild(word);
    if (p.showPhonetics && card.phonetic) box.appendChild(el("div", String(card.phonetic), "color:#777"));
    if (p.revealed) box.appendChild(el("div", String(card.hint || ""), "margin:8px 0;font-size:15px"));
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

  function draw(p) {
    shown = p && typeof p === "object" ? p : null;
    box.textContent = "";
    if (!shown) {
      box.style.display = "none";
      return;
    }
    box.style.display = "block";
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
  window.addEventListener("resize", function () { if (shown) reportBounds(); });
})();
