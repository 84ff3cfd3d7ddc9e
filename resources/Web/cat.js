// SPDX-License-Identifier: GPL-3.0-or-later
// The cat's rig: an SVG drawing in jointed parts, its poses and the motions between them.
// Every part is a <g> turned about its own joint with a CSS transform; motions are sampled into
// pictures, twenty a second, shown as a flipbook. At rest nothing plays except a rare blink, ear
// twitch or tail flick, drawn as two still pictures: every picture the page draws costs the desktop
// milliseconds of processor time on a machine without a GPU, so a motion draws only its sampled
// pictures, not one per display frame as an interpolated animation would, and of those only the ones
// that differ visibly from the picture shown: holds post nothing and slow motions fewer pictures.
(function () {
  "use strict";

  var NS = "http://www.w3.org/2000/svg";

  // Joints in drawing units (the view box is 180 x 150, the ground at y 138, the cat faces right).
  var JOINTS = {
    root: [90, 138], torso: [64, 106], chest: [88, 121], head: [120, 88], earL: [119, 48],
    earR: [143, 47], eyes: [132, 64], shut: [132, 65], mouth: [132.5, 77], tail: [52, 97],
    tailTip: [28, 72], legBF: [70, 106], shinBF: [70, 121], legFF: [108, 106], shinFF: [108, 121],
    legBN: [60, 108], shinBN: [60, 123], legFN: [118, 108], shinFN: [118, 123]
  };
  var PARTS = Object.keys(JOINTS);
  var RATE = 20; // pictures a second of a motion
  // How far a picture must move some part from the one shown before it is worth showing, in drawing
  // units (a pixel at the standard size): slower motions show fewer pictures a second.
  var VISIBLE = 0.75;
  // Roughly how far each part reaches from its joint, to turn a turn or a stretch into a distance.
  var REACH = {
    root: 60, torso: 50, chest: 35, head: 30, earL: 14, earR: 14, eyes: 6, shut: 6, mouth: 6, tail: 35,
    tailTip: 25, legBF: 20, legFF: 20, legBN: 20, legFN: 20, shinBF: 14, shinFF: 14, shinBN: 14, shinFN: 14
  };
  var LEGS = ["BF", "FF", "BN", "FN"];

  // A pose gives each part [x, y, rotation, scale x, scale y]; missing parts stand still.
  function blank() {
    var p = {};
    PARTS.forEach(function (n) { p[n] = [0, 0, 0, 1, 1]; });
    p.mouth = [0, 0, 0, 1, 0];
    p.shut = [0, 0, 0, 1, 0];
    return p;
  }
  // A copy of `base` with `mods` applied: x, y and r add, sx and sy multiply, and "=" replaces.
  function pose(base, mods) {
    var p = {};
    PARTS.forEach(function (n) { p[n] = base[n].slice(); });
    for (var n in mods || {}) {
      var m = mods[n], v = p[n];
      if (m["="]) { p[n] = m["="].slice(); continue; }
      if (m.x) v[0] += m.x;
      if (m.y) v[1] += m.y;
      if (m.r) v[2] += m.r;
      if (m.sx !== undefined) v[3] *= m.sx;
      if (m.sy !== undefined) v[4] *= m.sy;
    }
    return p;
  }
  function mix(a, b, k) {
    var p = {};
    PARTS.forEach(function (n) {
      var u = a[n], v = b[n];
      p[n] = [u[0] + (v[0] - u[0]) * k, u[1] + (v[1] - u[1]) * k, u[2] + (v[2] - u[2]) * k,
              u[3] + (v[3] - u[3]) * k, u[4] + (v[4] - u[4]) * k];
    });
    return p;
  }
  function eyesShut(p) { p.eyes[4] = 0.08; p.shut[4] = 1; return p; }

  var STAND = blank();
  var POSES = {
    stand: STAND,
    sit: pose(STAND, {
      root: { y: 13 }, torso: { r: -26 }, head: { r: 24, x: -2, y: 2 },
      legFN: { r: 26, sy: 1.22 }, legFF: { r: 26, sy: 1.22, x: 2 },
      legBN: { r: -60, x: 2 }, shinBN: { r: 84 }, legBF: { r: -60, x: 2 }, shinBF: { r: 84 },
      tail: { r: 76 }, tailTip: { r: 40 }
    }),
    lie: pose(STAND, {
      root: { y: 16 }, head: { r: 2, y: -2 },
      legFN: { r: -84 }, shinFN: { r: -6 }, legFF: { r: -80, y: -2 }, shinFF: { r: -6 },
      legBN: { r: -88 }, shinBN: { r: 80 }, legBF: { r: -86 }, shinBF: { r: 80 },
      tail: { r: 88 }, tailTip: { r: 50 }
    }),
    curl: eyesShut(pose(STAND, {
      root: { y: 18, x: 4 }, torso: { sx: 0.9 }, chest: { sy: 1.08 },
      head: { r: 20, x: -8, y: 12 }, earL: { r: -16 }, earR: { r: -10 },
      legFN: { r: -86, y: -2 }, shinFN: { r: -4 }, legFF: { r: -86, y: -4 }, shinFF: { r: -4 },
      legBN: { r: -88 }, shinBN: { r: 80 }, legBF: { r: -88 }, shinBF: { r: 80 },
      tail: { r: 120 }, tailTip: { r: 70 }
    })),
    crouch: pose(STAND, {
      root: { y: 8 }, torso: { r: 5 }, head: { r: -8, y: 1 }, earL: { r: 10 }, earR: { r: 8 },
      legFN: { r: -30 }, shinFN: { r: 52 }, legFF: { r: -30 }, shinFF: { r: 52 },
      legBN: { r: -42 }, shinBN: { r: 70 }, legBF: { r: -42 }, shinBF: { r: 70 },
      tail: { r: -10 }, tailTip: { r: -20 }
    }),
    held: pose(STAND, {
      root: { x: 26, y: 46 }, torso: { r: -62 }, head: { r: 54, x: 0, y: 2 }, earL: { r: -6 },
      legFN: { r: 50 }, shinFN: { r: 10 }, legFF: { r: 44 }, shinFF: { r: 10 },
      legBN: { r: 56 }, shinBN: { r: -6 }, legBF: { r: 50 }, shinBF: { r: -6 },
      tail: { r: 66 }, tailTip: { r: 26 }
    }),
    fall: pose(STAND, {
      root: { y: -4 }, torso: { r: -6 }, head: { r: -8 }, earL: { r: -20 }, earR: { r: -16 },
      legFN: { r: -34 }, shinFN: { r: 20 }, legFF: { r: -26 }, shinFF: { r: 20 },
      legBN: { r: 30 }, shinBN: { r: -10 }, legBF: { r: 24 }, shinBF: { r: -10 },
      tail: { r: -20 }, tailTip: { r: -30 }
    }),
    bow: pose(STAND, {
      root: { y: 4 }, torso: { r: 20 }, head: { r: -28, y: -2 },
      legFN: { r: -72, sy: 0.85 }, shinFN: { r: 6 }, legFF: { r: -70, sy: 0.85 }, shinFF: { r: 6 },
      legBN: { r: -14 }, legBF: { r: -14 }, tail: { r: -26 }, tailTip: { r: -30 }
    }),
    rear: pose(STAND, {
      root: { x: -8, y: 8 }, torso: { r: -48 }, head: { r: 30 },
      legFN: { r: -30 }, shinFN: { r: 70 }, legFF: { r: -40 }, shinFF: { r: 70 },
      legBN: { r: 48, sy: 1.05 }, shinBN: { r: 0 }, legBF: { r: 48, sy: 1.05 }, shinBF: { r: 0 },
      tail: { r: 70 }, tailTip: { r: 20 }
    }),
    arch: pose(STAND, {
      root: { y: -4 }, torso: { sy: 1.12 }, chest: { sy: 1.1 }, head: { r: 10, y: 4 },
      earL: { r: -30 }, earR: { r: -26 }, legFN: { sy: 1.12 }, legFF: { sy: 1.12 },
      legBN: { sy: 1.12 }, legBF: { sy: 1.12 }, tail: { r: -50, sx: 1.2, sy: 1.2 }, tailTip: { r: -16 }
    })
  };

  // Gaits: seconds per stride, thigh swing, knee lift, each leg's phase, body pitch and bob.
  var GAITS = {
    walk: { cycle: 0.9, swing: 24, lift: 38, phase: { BN: 0, FN: 0.25, BF: 0.5, FF: 0.75 }, pitch: 0, bob: 1.2, speed: 70 },
    trot: { cycle: 0.56, swing: 26, lift: 44, phase: { BN: 0, FF: 0, BF: 0.5, FN: 0.5 }, pitch: 1.5, bob: 1.8, speed: 115 },
    run: { cycle: 0.46, swing: 34, lift: 50, phase: { FN: 0, FF: 0.1, BN: 0.5, BF: 0.6 }, pitch: 5, bob: 3, speed: 190 },
    sprint: { cycle: 0.34, swing: 42, lift: 56, phase: { FN: 0, FF: 0.08, BN: 0.5, BF: 0.58 }, pitch: 7, bob: 4, speed: 320 },
    sneak: { cycle: 1.3, swing: 16, lift: 30, phase: { BN: 0, FN: 0.25, BF: 0.5, FF: 0.75 }, pitch: 0, bob: 0.6, speed: 34 }
  };
  function gait(base, name, t) {
    var g = GAITS[name], f = (t / g.cycle) % 1, p = pose(base), TAU = Math.PI * 2;
    LEGS.forEach(function (leg) {
      var a = TAU * (f + g.phase[leg]);
      p["leg" + leg][2] += g.swing * Math.sin(a);
      p["shin" + leg][2] += g.lift * Math.max(0, -Math.cos(a));
    });
    p.torso[2] += g.pitch * Math.sin(TAU * f);
    p.root[1] -= g.bob * Math.abs(Math.sin(TAU * f));
    p.head[2] -= g.pitch * 0.6 * Math.sin(TAU * f);
    p.tail[2] += 6 * Math.sin(TAU * f);
    p.tailTip[2] += 9 * Math.sin(TAU * f - 1);
    return p;
  }

  var ease = {
    linear: function (k) { return k; },
    inOut: function (k) { return k < 0.5 ? 2 * k * k : 1 - 2 * (1 - k) * (1 - k); },
    out: function (k) { return 1 - (1 - k) * (1 - k); },
    in: function (k) { return k * k; }
  };

  // A timeline of steps [seconds, target pose or function(t in the step, k) giving one, easing]
  // from `start`; answers (duration, pose at t).
  function timeline(start, steps) {
    var total = 0;
    steps.forEach(function (s) { total += s[0]; });
    return {
      dur: total,
      at: function (t) {
        var from = start, at = 0;
        for (var i = 0; i < steps.length; i++) {
          var s = steps[i], d = s[0];
          var target = typeof s[1] === "function" ? null : s[1];
          if (t <= at + d || i === steps.length - 1) {
            var local = Math.min(Math.max(t - at, 0), d), k = d > 0 ? local / d : 1;
            if (!target) return s[1](local, k, from);
            return mix(from, target, (ease[s[2]] || ease.inOut)(k));
          }
          from = target || s[1](d, 1, from);
          at += d;
        }
        return from;
      }
    };
  }
  function hold(p) { return function () { return p; }; }
  // Repeats f(k) (0..1 of one beat) `times` over the step, added to `base`.
  function beat(base, times, mods) {
    return function (t, k) {
      var w = Math.sin(Math.PI * 2 * times * k), m = {};
      for (var n in mods) {
        var v = mods[n];
        m[n] = { x: (v.x || 0) * w, y: (v.y || 0) * w, r: (v.r || 0) * w,
                 sx: v.sx ? 1 + (v.sx - 1) * w : undefined, sy: v.sy ? 1 + (v.sy - 1) * w : undefined };
      }
      return pose(base, m);
    };
  }
  function walking(base, name) { return function (t) { return gait(base, name, t); }; }
  // Small strokes of the tongue at `base`: a hold of each given length, then a lick there and back.
  function licks(base, holds, mods) {
    var lick = pose(base, mods), list = [];
    holds.forEach(function (h, i) {
      list.push([h, hold(base)]);
      if (i < holds.length - 1) list.push([0.1, lick], [0.1, base]);
    });
    return list;
  }

  var SIT = POSES.sit, S = POSES.stand;
  function sitWith(m) { return pose(SIT, m); }
  function standWith(m) { return pose(S, m); }
  var mouthOpen = { mouth: { "=": [0, 0, 0, 1, 1] } };
  var happy = function (p) { p.eyes[4] = 0.35; return p; };

  // The named motions: each starts and ends in the resting sit and lasts its timeline's length.
  var MOTIONS = {
    mouse: function () {
      var c = POSES.crouch;
      return [[0.35, c], [0.5, beat(c, 3, { torso: { x: 1.2 }, tail: { r: 8 } })],
              [0.3, pose(c, { root: { x: 22, y: -14 }, torso: { r: -10 }, legFN: { r: -50 }, legFF: { r: -44 } }), "out"],
              [0.25, pose(c, { root: { x: 30 }, legFN: { r: -40 }, shinFN: { r: 30 } }), "in"],
              [0.7, beat(pose(c, { root: { x: 30 } }), 2, { legFN: { r: -18 }, head: { r: 6 } })],
              [0.9, SIT]];
    },
    wand: function () {
      var r = POSES.rear;
      return [[0.45, r], [1.3, beat(r, 3, { legFN: { r: -40 }, legFF: { r: 36 }, head: { r: -8 } })],
              [0.5, sitWith({ legFN: { r: -30 } })], [0.55, SIT]];
    },
    affection: function () {
      var rub = happy(sitWith({ head: { r: 18, x: 4, y: 3 }, earL: { r: -8 }, tail: { r: -60 }, tailTip: { r: -40 } }));
      return [[0.5, rub], [1.4, beat(rub, 2, { head: { r: 9, x: 2 }, torso: { r: 3 } })], [0.7, SIT]];
    },
    curiosity: function () {
      var lean = sitWith({ torso: { r: 6 }, head: { r: -16, x: 5 }, earL: { r: 8 }, earR: { r: 8 } });
      return [[0.5, lean], [0.5, pose(lean, { head: { r: -24 } })], [0.5, pose(lean, { head: { r: -8 } })], [0.7, SIT]];
    },
    startled: function () {
      var a = POSES.arch;
      return [[0.18, pose(a, { root: { y: -22 } }), "out"], [0.22, a, "in"],
              [0.6, beat(a, 4, { root: { x: 1.5 } })], [0.6, SIT]];
    },
    impatience: function () {
      var s = sitWith({ head: { r: -6 }, earL: { r: -12 }, earR: { r: -10 } });
      return [[0.3, s], [1.5, beat(s, 4, { tail: { r: -16 }, tailTip: { r: -26 }, legFN: { r: -10 } })], [0.6, SIT]];
    },
    idle: function () {
      var s = sitWith({ head: { r: -6 } });
      return [[0.6, s], [0.2, eyesShut(pose(s))], [0.2, s], [0.5, sitWith({ head: { r: 5 }, torso: { r: -2 } })], [0.5, SIT]];
    },
    lookAround: function () {
      var left = sitWith({ head: { r: -12, sx: 0.9 } }), right = sitWith({ head: { r: 12, x: 2 }, earR: { r: 6 } });
      return [[0.5, left], [0.5, left], [0.6, right], [0.4, right], [0.5, SIT]];
    },
    alert: function () {
      var a = sitWith({ torso: { r: -6 }, head: { r: -10, y: -4 }, earL: { r: 10, sy: 1.1 }, earR: { r: 8, sy: 1.1 }, tail: { r: -30 } });
      return [[0.35, a], [1.1, a], [0.6, SIT]];
    },
    shake: function () {
      return [[0.3, S], [0.7, beat(S, 6, { root: { r: 6 }, head: { r: 16 }, earL: { r: 22 }, earR: { r: -22 }, tail: { r: 14 } })],
              [0.5, SIT]];
    },
    tailWag: function () {
      return [[0.3, SIT], [1.4, beat(SIT, 4, { tail: { r: -30 }, tailTip: { r: -40 } })], [0.3, SIT]];
    },
    walk: function () { return stroll("walk", 2.0); },
    trot: function () { return stroll("trot", 1.68); },
    sprint: function () { return stroll("sprint", 1.02); },
    sneak: function () {
      var low = pose(POSES.crouch, { torso: { r: -4 } });
      return [[0.4, low], [2.6, walking(low, "sneak")], [0.6, SIT]];
    },
    turnLeft: function (ctx) { return turning(ctx.facing > 0); },
    turnRight: function (ctx) { return turning(ctx.facing < 0); },
    lieDown: function () { return [[0.4, S], [0.6, POSES.lie], [1.0, beat(POSES.lie, 1, { head: { r: -6 } })], [0.7, SIT]]; },
    sleep: function () {
      var c = POSES.curl;
      return [[0.4, S], [0.7, c], [1.6, beat(c, 1, { chest: { sy: 1.04 } })], [0.3, c], [0.8, SIT]];
    },
    wakeUp: function () {
      var c = POSES.curl;
      return [[0.2, c], [0.5, POSES.lie], [0.6, POSES.bow], [0.4, pose(S, { torso: { r: -6 }, legBN: { r: 30 }, legBF: { r: 26 } })], [0.6, SIT]];
    },
    yawn: function () { return yawning(); },
    groomPaw: function () {
      var up = sitWith({ head: { r: 14, y: 4 }, legFN: { r: -110, sy: 0.85 }, shinFN: { r: 120 } });
      return [[0.45, up], [1.6, beat(up, 4, { head: { r: 6, y: 1 }, mouth: {} })], [0.7, SIT]];
    },
    washFace: function () {
      var up = happy(sitWith({ head: { r: 10 }, legFN: { r: -120, sy: 0.85 }, shinFN: { r: 130 } }));
      return [[0.45, up], [1.8, beat(up, 3, { legFN: { r: 14 }, head: { r: -8 } })], [0.75, SIT]];
    },
    lickChest: function () {
      var down = happy(sitWith({ head: { r: 40, x: -6, y: 6 } }));
      return [[0.45, down], [1.5, beat(down, 4, { head: { r: 5 } })], [0.65, SIT]];
    },
    lickBack: function () {
      var turn = happy(pose(POSES.lie, { head: { x: -14, y: 4, r: -24, sx: -1 }, tail: { r: -10 } }));
      return [[0.4, S], [0.6, turn], [1.3, beat(turn, 4, { head: { r: 6 } })], [0.7, SIT]];
    },
    scratchEar: function () {
      var s = happy(sitWith({ head: { r: 34, x: -8, y: 10 }, legBN: { r: -150, sy: 1.15 }, shinBN: { r: 30 }, earL: { r: -14 } }));
      return [[0.4, s], [1.2, beat(s, 7, { legBN: { r: 12 }, shinBN: { r: 10 } })], [0.6, SIT]];
    },
    knead: function () {
      var s = happy(sitWith({ torso: { r: 8 } }));
      return [[0.4, s], [1.8, beat(s, 4, { legFN: { r: -22 }, shinFN: { r: 40 }, legFF: { r: 22 } })], [0.6, SIT]];
    },
    sniff: function () {
      var n = sitWith({ torso: { r: 14 }, head: { r: -4, x: 6, y: 6 } });
      return [[0.4, n], [0.8, beat(n, 4, { head: { y: 0.8, r: 2 } })], [0.6, SIT]];
    },
    headTilt: function () {
      var t = sitWith({ head: { r: -24 }, earL: { r: 8 } });
      return [[0.35, t], [0.55, t], [0.5, SIT]];
    },
    meow: function () {
      var m = sitWith({ head: { r: -12, y: -2 } });
      return [[0.25, m], [0.2, pose(m, mouthOpen)], [0.35, pose(m, mouthOpen)], [0.2, m], [0.3, SIT]];
    },
    purr: function () {
      var p = happy(sitWith({ head: { r: 8 } }));
      return [[0.4, p], [1.5, beat(p, 12, { chest: { sy: 1.015 }, head: { y: 0.4 } })], [0.5, SIT]];
    },
    liftFrontPaw: function () {
      var up = sitWith({ legFN: { r: -70, sy: 0.9 }, shinFN: { r: 60 }, head: { r: -6 } });
      return [[0.4, up], [0.7, up], [0.5, SIT]];
    },
    liftRearPaw: function () {
      var up = standWith({ legBN: { r: 44 }, shinBN: { r: -30 }, torso: { r: 3 }, tail: { r: -14 } });
      return [[0.3, S], [0.35, up], [0.45, up], [0.5, SIT]];
    },
    pawTap: function () {
      var ready = sitWith({ torso: { r: 4 }, head: { r: -10 } });
      var tap = pose(ready, { legFN: { r: -58, sy: 0.9 }, shinFN: { r: 40 } });
      return [[0.25, ready], [0.18, tap, "out"], [0.18, ready], [0.18, tap, "out"], [0.2, ready], [0.4, SIT]];
    },
    jumpForward: function () { return jumping(40, 36); },
    pounce: function () {
      var c = POSES.crouch;
      return [[0.35, c], [0.55, beat(c, 3, { torso: { x: 1.4 }, tail: { r: 10 } })],
              [0.22, pose(c, { root: { y: -16, x: 14 }, torso: { r: -14 }, legFN: { r: -46 }, legFF: { r: -40 }, legBN: { r: 50 }, legBF: { r: 46 } }), "out"],
              [0.22, pose(c, { root: { x: 20 }, legFN: { r: -36 }, legFF: { r: -30 } }), "in"], [0.6, SIT]];
    },
    pounceForward: function () { return jumping(54, 28); },
    playBow: function () {
      var b = POSES.bow;
      return [[0.45, b], [0.9, beat(b, 3, { tail: { r: -20 }, root: { x: 1 } })], [0.6, SIT]];
    },
    // Idle gestures and one-shot actions beyond the named ones.
    stretch: function () {
      return [[0.4, S], [0.7, POSES.bow], [0.5, POSES.bow], [0.4, standWith({ legBN: { r: 36 }, legBF: { r: 30 }, torso: { r: -8 } })], [0.4, SIT]];
    },
    // Long rests are mostly still: a few small moves between holds, within the same length.
    sit: function () {
      var nod = sitWith({ head: { r: -5 } });
      return [[0.5, SIT], [0.45, nod], [0.55, hold(nod)], [0.1, eyesShut(pose(nod))], [0.85, hold(eyesShut(pose(nod)))],
              [0.1, nod], [0.45, SIT]];
    },
    play: function () {
      var b = POSES.bow;
      return [[0.4, b], [0.8, beat(b, 2, { root: { x: 3 } })], [0.3, pose(b, { root: { y: -12, x: 10 } }), "out"], [0.3, b, "in"],
              [0.8, beat(b, 2, { tail: { r: -20 } })], [0.6, SIT]];
    },
    grooming: function () {
      var up = happy(sitWith({ head: { r: 14, y: 4 }, legFN: { r: -110, sy: 0.85 }, shinFN: { r: 120 } }));
      var down = happy(sitWith({ head: { r: 40, x: -6, y: 6 } }));
      return [[0.45, up]].concat(licks(up, [0.3, 0.3, 0.2], { head: { r: 6 } }), [[0.4, down]],
                                 licks(down, [0.25, 0.25, 0.1], { head: { r: 5 } }), [[0.55, SIT]]);
    },
    restBreak: function () {
      var lie = POSES.lie, dozing = eyesShut(pose(lie)), flick = pose(dozing, { earL: { r: -14 } });
      return [[0.7, lie], [0.2, pose(lie, mouthOpen)], [0.3, hold(pose(lie, mouthOpen))], [0.15, dozing], [0.9, hold(dozing)],
              [0.05, flick], [0.15, hold(flick)], [0.05, dozing], [0.8, hold(dozing)], [0.7, SIT]];
    },
    jump: function () { return jumping(0, 40); },
    rollover: function () {
      var legs = { legFN: { r: 60 }, legBN: { r: 50 }, head: { r: -30 } }, back = roll(180, legs);
      var over = [45, 90, 135].map(function (d) { return [0.18, roll(d, {})]; });
      return [[0.4, POSES.lie]].concat(over, [[0.2, back], [0.5, beat(back, 2, { legFN: { r: 20 } })]],
                                       over.slice().reverse(), [[0.2, POSES.lie], [0.5, SIT]]);
    },
    run: function () { return stroll("run", 1.38); },
    // The reminder motions: the note taken in a front paw, the note brought forward, a drink at the bowl.
    takeNote: function () {
      var reach = sitWith({ torso: { r: -6 }, head: { r: -10 }, legFN: { r: -70, sy: 0.9 }, shinFN: { r: 60 } });
      var hold = happy(sitWith({ head: { r: 6 }, legFN: { r: -40 }, shinFN: { r: 70 } }));
      return [[0.35, reach], [0.5, reach], [0.5, hold], [0.4, beat(hold, 2, { head: { r: 4 } })], [0.5, SIT]];
    },
    deliverNote: function () {
      var offer = sitWith({ torso: { r: 8 }, head: { r: -4, x: 4 }, legFN: { r: -80, sy: 0.9 }, shinFN: { r: 40 } });
      return [[0.4, offer], [0.9, beat(offer, 2, { tail: { r: -20 } })], [0.45, pose(offer, mouthOpen)], [0.5, SIT]];
    },
    drink: function () {
      var down = pose(POSES.crouch, { torso: { r: 8 }, head: { r: 28, x: 6, y: 4 } });
      return [[0.5, S], [0.6, down], [2.5, beat(down, 8, { head: { y: 1.2, r: 3 } })], [0.85, SIT]];
    },
    cheer: function () {
      var up = happy(sitWith({ head: { r: -14 }, tail: { r: -40 }, tailTip: { r: -30 } }));
      return [[0.3, up], [0.9, beat(up, 3, { tail: { r: -20 }, root: { y: -3 } })], [0.4, SIT]];
    },
    profession: function (ctx) { return MOTIONS.alert(ctx); },
    pet: function () { return MOTIONS.affection(); },
    // Petted in its favourite place: eyes half shut, the chest trembling with the purr.
    content: function () {
      var p = happy(sitWith({ head: { r: 12, y: 2 }, earL: { r: -6 }, earR: { r: -4 }, tail: { r: -20 } }));
      return [[0.35, p], [1.6, beat(p, 10, { chest: { sy: 1.02 }, head: { r: 3 } })], [0.45, SIT]];
    },
    // Bumped by another cat: a start back and a shake of the head.
    bump: function () {
      var back = sitWith({ root: { x: -7 }, torso: { r: -7 }, head: { r: -12 }, earL: { r: -22 }, earR: { r: -20 } });
      return [[0.12, back, "out"], [0.3, beat(back, 2, { head: { r: 8 } })], [0.35, SIT]];
    },
    // Company: the kitten lies down by its mother, who washes it; `hold` seconds of it.
    cuddle: function (ctx) {
      var lie = happy(pose(POSES.lie, { head: { r: 10, x: 3, y: 2 }, tail: { r: -20 } }));
      return [[0.45, S], [0.6, lie], [held(ctx, 3), beat(lie, 3, { head: { r: 6 }, tailTip: { r: -20 } })], [0.6, SIT]];
    },
    washPartner: function (ctx) {
      var lean = happy(sitWith({ torso: { r: 10 }, head: { r: 26, x: 6, y: 8 } }));
      return [[0.45, lean], [held(ctx, 3), beat(lean, 6, { head: { r: 7, x: 1 } })], [0.55, SIT]];
    },
    spar: function (ctx) {
      var r = POSES.rear;
      return [[0.35, r], [held(ctx, 1.4), beat(r, 4, { legFN: { r: -44 }, legFF: { r: 38 }, head: { r: -8 } })], [0.45, SIT]];
    },
    tease: function (ctx) {
      var c = POSES.crouch;
      return [[0.3, c], [held(ctx, 1.4), beat(c, 3, { root: { x: 5, y: -5 }, legFN: { r: -40 }, tail: { r: 14 } })], [0.45, SIT]];
    },
    tailSway: function (ctx) {
      var s = happy(sitWith({ head: { r: 6 } }));
      return [[0.3, s], [held(ctx, 1.4), beat(s, 3, { tail: { r: -34 }, tailTip: { r: -44 } })], [0.4, SIT]];
    },
    watch: function (ctx) {
      var w = sitWith({ head: { r: -8, y: -2 }, earL: { r: 8 }, earR: { r: 8 }, tail: { r: -12 } });
      return [[0.35, w], [held(ctx, 2), beat(w, 2, { head: { r: 5 }, tailTip: { r: -24 } })], [0.45, SIT]];
    },
    // Corner visits: a rub along the plant, a press on the lamp's switch.
    brushPlant: function () {
      var rub = happy(standWith({ torso: { r: 4 }, head: { r: 14, x: 4, y: 3 }, tail: { r: -30 } }));
      return [[0.4, S], [2.0, beat(rub, 2, { root: { x: 5 }, head: { r: 8 } })], [0.5, SIT]];
    },
    pressSwitch: function () {
      var r = pose(POSES.rear, { head: { r: -16 } }), press = pose(r, { legFN: { r: -70 }, shinFN: { r: -20 } });
      return [[0.5, r], [0.25, press, "out"], [0.3, r], [0.6, SIT]];
    },
    welcome: function () {
      var up = happy(standWith({ head: { r: -12 }, tail: { r: -50 }, tailTip: { r: -30 } }));
      return [[0.35, up], [1.2, beat(up, 3, { tail: { r: -18 }, root: { y: -3 } })], [0.5, SIT]];
    }
  };
  // A held part of a motion: `ctx.hold` seconds when given, else `fallback`.
  function held(ctx, fallback) {
    var h = ctx && typeof ctx.hold === "number" && isFinite(ctx.hold) ? ctx.hold : fallback;
    return Math.min(Math.max(h, 0.2), 20);
  }
  // Lying, turned `degrees` about the middle of its body and raised a little on its side, so the
  // rolling cat keeps within its panel.
  function roll(degrees, mods) {
    var a = degrees * Math.PI / 180, m = {};
    for (var n in mods) m[n] = mods[n];
    m.root = { r: degrees, x: -63 * Math.sin(a), y: -63 - 20 * Math.sin(a) + 63 * Math.cos(a) };
    return pose(POSES.lie, m);
  }
  function stroll(name, seconds) {
    var out = pose(S, { root: { x: 22 } });
    return [[0.3, S], [seconds, function (t, k) { return gait(pose(S, { root: { x: 22 * k } }), name, t); }],
            [0.5, out], [0.6, pose(SIT, { root: { x: 0 } })]];
  }
  // A turn on the spot; `flip` ends it facing the other way (the caller then keeps that heading).
  function turning(flip) {
    var f = flip ? -1 : 1, mid = standWith({ root: { sx: 0.1 }, head: { r: -6 } });
    return [[0.25, S], [0.3, mid], [0.3, standWith({ root: { sx: f } })], [0.35, sitWith({ root: { sx: f } })]];
  }
  function yawning() {
    var y = eyesShut(sitWith({ head: { r: -22, y: -2 }, earL: { r: -14 }, earR: { r: -12 } }));
    return [[0.4, pose(y, { mouth: { "=": [0, 0, 0, 1, 0.2] } })], [0.55, pose(y, mouthOpen)], [0.4, pose(y, mouthOpen)],
            [0.45, SIT]];
  }
  function jumping(forward, height) {
    var c = POSES.crouch;
    var air = pose(POSES.fall, { root: { x: forward / 2, y: -height }, torso: { r: -12 } });
    return [[0.3, c], [0.3, air, "out"], [0.3, pose(c, { root: { x: forward } }), "in"], [0.2, pose(S, { root: { x: forward } })],
            [0.5, SIT]];
  }

  // The gestures of the native idle routine are a subset of the motions.
  var GESTURES = ["lookAround", "headTilt", "sniff", "tailWag", "stretch", "sit", "play", "groomPaw", "washFace",
                  "scratchEar", "lickBack", "knead", "yawn", "grooming", "restBreak"];

  function hasOwn(o, k) { return Object.prototype.hasOwnProperty.call(o, k); }

  function el(name, attrs, parent) {
    var e = document.createElementNS(NS, name);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (parent) parent.appendChild(e);
    return e;
  }

  // The drawing. Colours are CSS variables set from the look.
  function draw(root) {
    var g = {};
    function part(name, parent) { g[name] = el("g", { "class": "part", "data-part": name }, parent); return g[name]; }
    var fur = "var(--fur)", shade = "var(--shade)", light = "var(--light)", ink = "var(--ink)";
    part("torso", root);
    part("tail", g.torso);
    el("path", { "class": "coat", d: "M52 97 C42 97 30 90 28 72", stroke: "var(--tailfur)", "stroke-width": 9, fill: "none", "stroke-linecap": "round" }, g.tail);
    part("tailTip", g.tail);
    el("path", { "class": "coat", d: "M28 72 C27 62 30 54 37 49", stroke: "var(--tailtip)", "stroke-width": 8.5, fill: "none", "stroke-linecap": "round" }, g.tailTip);
    function leg(id, x, top, far, back) {
      var L = part("leg" + id, g.torso);
      if (back) el("ellipse", { cx: x + 1, cy: top + 5, rx: 12, ry: 13, fill: far ? shade : fur }, L);
      el("path", { d: "M" + x + " " + top + " L" + x + " " + (top + 15), stroke: far ? shade : fur, "stroke-width": back ? 12 : 10.5, "stroke-linecap": "round" }, L);
      var s = part("shin" + id, L);
      el("path", { d: "M" + x + " " + (top + 15) + " L" + x + " " + (top + 26), stroke: far ? shade : fur, "stroke-width": 9, "stroke-linecap": "round" }, s);
      el("ellipse", { cx: x + 2.5, cy: top + 27.5, rx: 6.5, ry: 3.6, fill: far ? "var(--pawfar)" : "var(--paw)", stroke: "var(--shade)", "stroke-width": 0.8 }, s);
    }
    leg("BF", 70, 106, true, true);
    leg("FF", 108, 106, true, false);
    part("chest", g.torso);
    el("ellipse", { id: "body", cx: 88, cy: 101, rx: 38, ry: 20, fill: fur }, g.chest);
    el("ellipse", { cx: 114, cy: 99, rx: 15, ry: 18, fill: fur }, g.chest);
    // Coat patches (calico, cow, tuxedo's white front): shown by the pattern.
    el("ellipse", { "class": "patch", cx: 78, cy: 92, rx: 16, ry: 10, fill: "var(--patchA)" }, g.chest);
    el("ellipse", { "class": "patch", cx: 100, cy: 108, rx: 11, ry: 8, fill: "var(--patchB)" }, g.chest);
    el("ellipse", { "class": "front", cx: 116, cy: 106, rx: 11, ry: 14, fill: "var(--front)" }, g.chest);
    el("path", { "class": "stripes", d: "M70 84 Q72 92 68 98 M82 82 Q84 90 80 96 M94 82 Q96 90 92 96", stroke: "var(--stripe)", "stroke-width": 3.5, fill: "none", "stroke-linecap": "round" }, g.chest);
    el("ellipse", { "class": "bib", cx: 121, cy: 106, rx: 7, ry: 11, fill: light }, g.chest);
    leg("BN", 60, 108, false, true);
    leg("FN", 118, 108, false, false);
    part("head", g.torso);
    el("path", { "class": "collar", d: "M112 84 Q124 96 140 86", stroke: "var(--collar)", "stroke-width": 4, fill: "none", "stroke-linecap": "round" }, g.head);
    part("earL", g.head);
    el("path", { id: "leftEar", d: "M110 57 L113 29 L129 45 Z", fill: "var(--earfur)", "stroke-linejoin": "round" }, g.earL);
    el("path", { d: "M114 50 L115.5 35 L124.5 45 Z", fill: "var(--earin)" }, g.earL);
    part("earR", g.head);
    el("path", { id: "rightEar", d: "M135 44 L151 28 L154 56 Z", fill: "var(--earfur)" }, g.earR);
    el("path", { d: "M140 45 L149.5 34.5 L150.5 50 Z", fill: "var(--earin)" }, g.earR);
    el("ellipse", { id: "head", cx: 131, cy: 66, rx: 24, ry: 21, fill: fur }, g.head);
    el("path", { "class": "patch", d: "M110 62 Q112 46 128 45 Q126 58 118 70 Z", fill: "var(--patchA)" }, g.head);
    el("path", { "class": "blaze", d: "M129 46 L135 46 L138 70 L126 70 Z", fill: "var(--front)" }, g.head);
    el("path", { "class": "stripes", d: "M124 48 L125 55 M131 46 L131 54 M138 48 L137 55", stroke: "var(--stripe)", "stroke-width": 2.6, "stroke-linecap": "round" }, g.head);
    el("ellipse", { cx: 133, cy: 76, rx: 13, ry: 8.5, fill: "var(--muzzle)" }, g.head);
    part("eyes", g.head);
    [[123, "L"], [141, "R"]].forEach(function (e) {
      var x = e[0];
      el("ellipse", { cx: x, cy: 64, rx: 4.8, ry: 5.8, fill: "var(--iris" + e[1] + ")" }, g.eyes);
      el("ellipse", { "class": "pupil", cx: x + 0.6, cy: 64.2, rx: 1.9, ry: 4.4, fill: "var(--pupil)" }, g.eyes);
      el("circle", { cx: x + 2, cy: 61.6, r: 1.3, fill: "#fff" }, g.eyes);
    });
    part("shut", g.head);
    el("path", { d: "M118 64 Q123 67.5 128 64 M136 64 Q141 67.5 146 64", stroke: ink, "stroke-width": 1.8, fill: "none", "stroke-linecap": "round" }, g.shut);
    el("path", { d: "M129.5 71.5 L135.5 71.5 L132.5 75 Z", fill: "#e58f9a" }, g.head);
    el("path", { d: "M132.5 75 L132.5 76.5 Q130 79.5 127 77.5 M132.5 76.5 Q135 79.5 138 77.5", stroke: ink, "stroke-width": 1.3, fill: "none", "stroke-linecap": "round" }, g.head);
    part("mouth", g.head);
    el("ellipse", { cx: 132.5, cy: 80, rx: 4.2, ry: 5, fill: "#6e2428" }, g.mouth);
    el("ellipse", { cx: 132.5, cy: 83, rx: 2.7, ry: 1.7, fill: "#e58f9a" }, g.mouth);
    el("path", { d: "M119 74 L102 71 M119 77 L103 79 M146 74 L163 70 M146 77 L163 79", stroke: "var(--whisker)", "stroke-width": 0.9, "stroke-linecap": "round" }, g.head);
    el("circle", { "class": "tag", cx: 127, cy: 93, r: 3.4, fill: "#e8c14a", stroke: "#9b7a2a", "stroke-width": 0.8 }, g.head);
    el("g", { id: "accessory" }, g.head);
    var hat = el("g", { id: "hat", display: "none" }, g.head);
    el("path", { d: "M119 47 L143 43 L128 18 Z", fill: "#4a6fa5", "stroke-linejoin": "round" }, hat);
    el("path", { d: "M123 38 L136 36", stroke: "#f2c14e", "stroke-width": 2.4 }, hat);
    el("circle", { cx: 128, cy: 18, r: 3.6, fill: "#f2c14e" }, hat);
    g.root = root;
    return g;
  }

  // Colours of the look: fur names, a base colour, eye names or colours.
  var FURS = {
    black: "#2b2a2e", blue: "#7f8a99", vanilla: "#f1e3ce", cow: "#eee6d9", point: "#e4d0b5", grey: "#8d9097", gray: "#8d9097", silver: "#b9bec6", white: "#f4f1ec",
    cream: "#ecd3a8", orange: "#e39a4c", ginger: "#e39a4c", red: "#d4763b", brown: "#7b5538", chocolate: "#6b4630",
    cinnamon: "#a8663e", lilac: "#b8a9b3", fawn: "#d6bc9c", tabby: "#a98463", calico: "#f0e6da", tortie: "#5a3d2e",
    tuxedo: "#2b2a2e", golden: "#d9a95b"
  };
  var IRISES = {
    amber: "#e0a030", copper: "#d08a2e", gold: "#e8c14a", yellow: "#e6cf45", green: "#7fb04a", hazel: "#a99243",
    blue: "#6fa8dc", aqua: "#6fc3c6", orange: "#e0822e", brown: "#8a5a2b", ice: "#7bbddd", moss: "#85aa67",
    plum: "#b18ad4", "honey-gold": "#e5c96c", "deep-copper": "#c97d46", "hazel-green": "#95a765",
    "aqua-green": "#74b7a7", "slate-blue": "#8ca7ca", white: "#faf9f6", cartoon: "#f8f6ec"
  };
  // Fur presets drawn in two colours, and how: the second colour's patches, front, points or stripes.
  var COATS = {
    ginger: { second: "#a65b2f", kind: "stripes" }, tuxedo: { second: "#f5ece5", kind: "front" },
    calico: { second: "#ac613d", third: "#2b2a2e", kind: "patches" }, cow: { second: "#282631", kind: "patches" },
    point: { second: "#6f4941", kind: "points" }, tabby: { second: "#6d5238", kind: "stripes" },
    tortie: { second: "#c2733a", kind: "patches" }
  };
  // Head accessories: [part, fill, trim] drawn on the head; the shapes are in the head's units.
  var ACCESSORIES = {
    astronaut: [["M104 66 A28 28 0 1 1 160 66 L160 74 L104 74 Z", "rgba(220,235,245,0.45)", "#dfe6ee"]],
    bunny: [["M116 44 Q104 10 114 6 Q124 12 124 42 Z M138 42 Q146 10 156 12 Q160 22 146 46 Z", "#f3eef0", "#e7a3a8"]],
    strawberry: [["M112 46 Q131 14 150 44 Q131 52 112 46 Z", "#e0485a", "#ffd9de"], ["M126 24 L131 16 L136 24 Z", "#4f9d5a"]],
    "orange-cap": [["M112 46 Q131 18 150 44 Q131 50 112 46 Z", "#f0962e", "#ffd08a"], ["M129 22 Q131 14 138 16 Q134 22 131 23 Z", "#4f9d5a"]],
    frog: [["M110 48 Q131 20 152 46 Q131 54 110 48 Z", "#6fbf5a", "#4b8f3c"], ["M120 30 A6 6 0 1 1 120.1 30 M142 30 A6 6 0 1 1 142.1 30", "#f6f3ee", "#222"]],
    shark: [["M106 58 Q131 10 158 58 Q131 48 106 58 Z", "#7d93a8", "#f6f3ee"], ["M128 22 L134 4 L140 24 Z", "#6a8196"]],
    "sleep-cap": [["M112 46 Q124 14 156 20 Q146 30 150 44 Q131 52 112 46 Z", "#3c4a8a", "#f2c14e"], ["M158 20 A4 4 0 1 1 158.1 20", "#f6f3ee"]],
    "mushroom-cap": [["M106 48 Q131 6 156 48 Q131 40 106 48 Z", "#c8453c", "#f6f3ee"], ["M120 30 A3 3 0 1 1 120.1 30 M140 26 A3.5 3.5 0 1 1 140.1 26", "#f6f3ee"]],
    "moon-hat": [["M116 46 L148 42 L128 6 Z", "#2f3566", "#f2c14e"], ["M132 26 A5 5 0 1 0 138 32 A4 4 0 1 1 132 26 Z", "#f2c14e"]],
    "daisy-crown": [["M112 46 Q131 36 150 44", "none", "#4f9d5a"], ["M116 44 A3.5 3.5 0 1 1 116.1 44 M126 40 A3.5 3.5 0 1 1 126.1 40 M136 40 A3.5 3.5 0 1 1 136.1 40 M146 43 A3.5 3.5 0 1 1 146.1 43", "#f6f3ee", "#e6c04c"]],
    bow: [["M134 44 L124 36 L124 50 Z M134 44 L144 36 L144 50 Z", "#bf647f", "#8f3f58"]],
    glasses: [["M114 62 h16 v7 h-16 Z M134 62 h16 v7 h-16 Z M130 64 h4", "#16151a", "#434956"]],
    star: [["M145 44 L147 49 L152 49 L148 52 L150 57 L145 54 L140 57 L142 52 L138 49 L143 49 Z", "#e6c04c", "#c28a39"]],
    crown: [["M116 46 L118 30 L125 38 L131 26 L137 38 L144 30 L146 46 Z", "#e6c04c", "#c28a39"]]
  };
  // Named colours of collars and tips; any other value gets a colour of its own from its name.
  var NAMED = {
    red: "#c8453c", blue: "#4a6fa5", navy: "#2f3f6b", pink: "#e58fb0", green: "#4f9d5a", yellow: "#e6c04c",
    purple: "#8258be", black: "#1f1e22", white: "#f6f3ee", gold: "#d9a93b", orange: "#e0822e", brown: "#7b5538"
  };
  function colourOf(name) {
    if (hex(name)) return name;
    var key = String(name).toLowerCase();
    if (NAMED[key]) return NAMED[key];
    var h = 0;
    for (var i = 0; i < key.length; i++) h = (h * 31 + key.charCodeAt(i)) % 360;
    return "hsl(" + h + ",55%,50%)";
  }
  function hex(c) { return /^#[0-9a-f]{6}$/i.test(c || "") ? c : null; }
  function shadeOf(c, k) {
    var n = parseInt(c.slice(1), 16), r = n >> 16, g = (n >> 8) & 255, b = n & 255;
    function f(v) { return Math.max(0, Math.min(255, Math.round(k < 0 ? v * (1 + k) : v + (255 - v) * k))); }
    return "#" + ((1 << 24) + (f(r) << 16) + (f(g) << 8) + f(b)).toString(16).slice(1);
  }
  function luminance(c) {
    var n = parseInt(c.slice(1), 16);
    return (0.299 * (n >> 16) + 0.587 * ((n >> 8) & 255) + 0.114 * (n & 255)) / 255;
  }

  function create(svg, options) {
    var parts = draw(svg.querySelector("#pose"));
    var pace = options.pace > 0 ? options.pace : 1;
    var current = pose(POSES.sit);   // the pose drawn when nothing plays
    var facing = 1, base = "sit", active = true, reduced = false;
    var running = [];                // the flipbook playing now (one at most)
    var motion = null;               // { finish, remaining, timer, started, dur, onEnd }
    var loop = null;                 // name of the looping gait or state motion
    var timers = { idle: null, breath: null, steps: null };
    var listeners = { change: null };

    function transform(n, v) {
      var j = JOINTS[n], sx = v[3] * (n === "root" ? facing : 1);
      return "translate(" + v[0].toFixed(2) + "px," + v[1].toFixed(2) + "px) translate(" + j[0] + "px," + j[1] + "px) rotate(" +
        v[2].toFixed(2) + "deg) scale(" + sx.toFixed(3) + "," + v[4].toFixed(3) + ") translate(" + -j[0] + "px," + -j[1] + "px)";
    }
    // The transform each part shows now: a part is only written when it changes, so a picture that
    // equals the one shown posts nothing.
    var drawn = {};
    function setTransform(name, value) {
      if (drawn[name] === value) return false;
      drawn[name] = value;
      parts[name].style.transform = value;
      return true;
    }
    // Shows a picture given as transforms by part name; answers whether anything changed.
    function showPicture(p) {
      var fresh = Object.keys(p).filter(function (name) { return drawn[name] !== p[name]; });
      if (!fresh.length) return false;
      fresh.forEach(function (name) { setTransform(name, p[name]); });
      return true;
    }
    function transforms(p, names) {
      var t = {};
      names.forEach(function (n) { t[n] = transform(n, p[n]); });
      return t;
    }
    function apply(p) {
      current = p;
      showPicture(transforms(p, PARTS));
    }
    // How far the farthest part of `b` has moved from `a`, in drawing units.
    function distance(a, b, names) {
      var most = 0;
      names.forEach(function (n) {
        var u = a[n], v = b[n], reach = REACH[n] || 20;
        var d = Math.abs(u[0] - v[0]) + Math.abs(u[1] - v[1]) + Math.abs(u[2] - v[2]) * Math.PI / 180 * reach +
          (Math.abs(u[3] - v[3]) + Math.abs(u[4] - v[4])) * reach;
        if (d > most) most = d;
      });
      return most;
    }
    function stopRunning() {
      running.forEach(function (a) { a.cancel(); });
      running = [];
    }
    function changed() { if (listeners.change) listeners.change(); }

    // Plays `sample(t)` for `dur` seconds as pictures; `times` repeats (Infinity loops). A motion named
    // by `fitKey` is kept above the panel's bottom edge.
    function animate(dur, sample, times, onEnd, fitKey) {
      stopRunning();
      var pictures = picturesOf(dur, sample);
      if (fitKey) keepInPanel(pictures, fitKey);
      var n = pictures.length;
      // Parts that stay still keep their static transform.
      var names = PARTS.filter(function (name) {
        var first = transform(name, pictures[0][name]);
        return pictures.some(function (p) { return transform(name, p[name]) !== first; });
      });
      if (times !== Infinity) apply(pictures[n - 1]);
      else apply(pictures[0]);
      running = names.length ? [flipbook(pictures, names, dur * 1000, times || 1)] : [];
      if (!active) running.forEach(function (a) { a.pause(); });
      var mine = running;
      if (onEnd) {
        if (!mine.length) onEnd();
        else mine[0].finished.then(function () { if (running === mine) { running = []; onEnd(); } }, function () {});
      }
      return mine;
    }

    // Shows `pictures` (evenly spaced over `ms`, the last at the end) on `names`, `times` over, one
    // timer per picture; the poses set with `apply` show again once it ends or is cancelled. Paused,
    // it keeps its place; `currentTime` moves it. `finished` settles when it ends on its own.
    function flipbook(pictures, names, ms, times) {
      var step = ms / (pictures.length - 1), total = ms * times, timer = null, shown = -1;
      // The pictures worth showing (cues): the first, each one that moves a part visibly from the cue
      // before it, and the last; each picture shows its cue, and the timer wakes only for the next one.
      var cycle = pictures.length - 1, cueOf = [], nextCue = [], last = 0, shots = [];
      for (var i = 0; i < cycle; i++) {
        if (i > 0 && distance(pictures[last], pictures[i], names) >= VISIBLE) last = i;
        cueOf.push(last);
      }
      for (var j = cycle - 1, next = cycle; j >= 0; j--) {
        nextCue[j] = next;
        if (cueOf[j] === j) next = j;
      }
      pictures.forEach(function (p, i) { shots[i] = cueOf[i] === i ? transforms(p, names) : null; });
      var startedAt = performance.now(), pausedAt = null, done = false, settle;
      var book = {
        finished: new Promise(function (resolve) { settle = resolve; }),
        get playState() { return done ? "finished" : pausedAt === null ? "running" : "paused"; },
        get currentTime() { return pausedAt === null ? performance.now() - startedAt : pausedAt; },
        set currentTime(t) {
          if (done) return;
          if (pausedAt === null) { startedAt = performance.now() - t; tick(); } else pausedAt = t;
        },
        pause: function () {
          if (done || pausedAt !== null) return;
          pausedAt = performance.now() - startedAt;
          clearTimeout(timer);
        },
        play: function () {
          if (done || pausedAt === null) return;
          startedAt = performance.now() - pausedAt;
          pausedAt = null;
          tick();
        },
        // The times (ms) at which the pictures worth showing start, and one of them shown while paused.
        cues: shots.map(function (s, i) { return s ? i * step : -1; }).filter(function (t) { return t >= 0; }),
        seek: function (t) {
          if (done || pausedAt === null) return;
          pausedAt = t;
          var i = Math.min(cycle - 1, Math.floor(t / step + 1e-6));
          shown = cueOf[i];
          showPicture(shots[cueOf[i]]);
        },
        // A cancelled flipbook never settles.
        cancel: function () {
          if (done) return;
          done = true;
          clearTimeout(timer);
          restore();
        }
      };
      function restore() {
        showPicture(transforms(current, names));
      }
      function tick() {
        clearTimeout(timer);
        var t = performance.now() - startedAt;
        if (t >= total) { done = true; restore(); settle(); return; }
        var k = Math.floor(t / step + 1e-6), i = k % cycle, cue = k - i + cueOf[i];
        if (cue !== shown) {
          shown = cue;
          showPicture(shots[cueOf[i]]);
        }
        timer = setTimeout(tick, Math.max(1, Math.min(total, (k - i + nextCue[i]) * step) - t));
      }
      tick();
      return book;
    }

    function stillPose(name) { return pose(POSES[name] || POSES.sit); }

    function picturesOf(dur, sample) {
      var n = Math.max(2, Math.ceil(dur * RATE) + 1), pictures = [];
      for (var i = 0; i < n; i++) pictures.push(sample(dur * i / (n - 1)));
      return pictures;
    }
    // The lowest point of a pose in view box units, measured from the drawing; null when not laid out.
    function bottomOf(p) {
      PARTS.forEach(function (n) { setTransform(n, transform(n, p[n])); });
      var r = parts.root.getBoundingClientRect(), box = svg.getBoundingClientRect();
      return r.height && box.width ? (r.bottom - box.top) * 180 / box.width : null;
    }
    // A tail swept down or a head lowered to the ground would pass the panel's bottom edge, below the
    // resting cat: those pictures raise the whole cat by the difference. Measured once per motion.
    var lifts = {}, restBottom = null;
    function keepInPanel(pictures, key) {
      var lift = lifts[key];
      if (!lift) {
        if (restBottom === null) restBottom = bottomOf(stillPose("sit"));
        var first = restBottom === null ? null : bottomOf(pictures[0]);
        if (first === null) { apply(current); return; }
        var limit = Math.max(restBottom, first) + 0.5;
        lift = pictures.map(function (p) { var b = bottomOf(p); return b === null ? 0 : Math.max(0, b - limit); });
        apply(current);
        lifts[key] = lift;
      }
      pictures.forEach(function (p, i) {
        if (!lift[i]) return;
        var q = {};
        PARTS.forEach(function (n) { q[n] = p[n]; });
        q.root = p.root.slice();
        q.root[1] -= lift[i];
        pictures[i] = q;
      });
    }

    // A one-shot motion from the motion table, answered through `onEnd` when it really ends.
    function play(name, onEnd, hold) {
      var make = hasOwn(MOTIONS, name) ? MOTIONS[name] : MOTIONS.idle;
      endMotion(false);
      stopLoop();
      stopIdle();
      var steps = make({ facing: facing, hold: hold }), line = timeline(current, steps), dur = line.dur / pace;
      var turn = name === "turnLeft" ? -1 : name === "turnRight" ? 1 : 0;
      var m = { name: name, dur: dur, started: performance.now(), onEnd: onEnd, timer: null, facing: turn || facing };
      motion = m;
      var finish = function () { if (motion === m) endMotion(true); };
      if (reduced) {
        // A still picture of the motion's middle instead of the motion.
        stopRunning();
        apply(line.at(line.dur / 2));
        m.timer = setTimeout(finish, dur * 1000);
      } else {
        animate(dur, function (t) { return line.at(t * pace); }, 1, finish, name + "|" + hold + "|" + pace);
        if (!active) m.timer = setTimeout(finish, dur * 1000);
      }
      changed();
      return dur;
    }
    function endMotion(report) {
      var m = motion;
      if (!m) return;
      motion = null;
      clearTimeout(m.timer);
      stopRunning();
      base = "sit";
      facing = m.facing;
      apply(stillPose("sit"));
      changed();
      resumeRest();
      if (report && m.onEnd) m.onEnd();
    }

    // Looping states: a gait, the held cat's dangle, the crouch that watches a toy.
    function startLoop(name) {
      endMotion(false);
      stopIdle();
      stopBreath();
      loop = name;
      if (GAITS[name]) {
        base = name === "sneak" ? "crouch" : "stand";
        if (reduced) { stopRunning(); apply(stillPose(base)); }
        else animate(GAITS[name].cycle, function (t) { return gait(stillPose(base), name, t); }, Infinity);
      } else if (name === "held") {
        base = "held";
        if (reduced) { stopRunning(); apply(stillPose("held")); }
        else repeat(1.8, beat(POSES.held, 1, { legFN: { r: 7 }, legFF: { r: -6 }, legBN: { r: -6 }, legBF: { r: 6 },
                                                tail: { r: 9 }, tailTip: { r: 12 }, root: { r: 1.5 } }));
      } else if (name === "hunt") {
        base = "crouch";
        if (reduced) { stopRunning(); apply(stillPose("crouch")); }
        else repeat(1.4, beat(POSES.crouch, 1, { tailTip: { r: 22 }, tail: { r: 6 } }));
      }
      changed();
    }
    function repeat(dur, f) { animate(dur, function (t) { return f(t, t / dur); }, Infinity); }
    function stopLoop() {
      if (!loop) return;
      loop = null;
      stopRunning();
    }

    // Still states: sit (resting), lie, curl (asleep), fall, typing at the keyboard.
    function settle(name, seconds) {
      endMotion(false);
      stopLoop();
      stopIdle();
      stopBreath();
      base = name;
      var target = stillPose(name);
      if (name === "typing") target = pose(POSES.sit, { torso: { r: 10 }, head: { r: -2, y: 2 }, legFN: { r: -36 }, shinFN: { r: 30 }, legFF: { r: -40 }, shinFF: { r: 30 } });
      if (seconds > 0 && !reduced && active) {
        var from = current;
        animate(seconds, function (t) { return mix(from, target, ease.inOut(t / seconds)); }, 1, function () { apply(target); changed(); });
      } else {
        stopRunning();
        apply(target);
      }
      changed();
      resumeRest();
    }

    // Sparse life at rest: one small gesture every few seconds, in still steps.
    function resumeRest() {
      stopIdle();
      stopBreath();
      if (!active || motion || loop) return;
      if (base === "sit" || base === "lie" || base === "typing") {
        timers.idle = setTimeout(twitch, 16000 + Math.random() * 12000);
      } else if (base === "curl" && !reduced) {
        breathe(1);
      }
    }
    function stopIdle() {
      clearTimeout(timers.idle);
      clearTimeout(timers.steps);
      timers.idle = timers.steps = null;
    }
    function steps(list, done) {
      // list: [[milliseconds to wait, function]]
      var i = 0;
      (function next() {
        if (i >= list.length) { if (done) done(); return; }
        var s = list[i++];
        timers.steps = setTimeout(function () { s[1](); next(); }, s[0]);
      })();
    }
    function setPart(name, mods) {
      var v = pose(current, (function () { var m = {}; m[name] = mods; return m; })())[name];
      setTransform(name, transform(name, v));
    }
    function twitch() {
      timers.idle = null;
      if (!active || motion || loop) return;
      var pick = Math.random(), list;
      var restore = function (n) { return function () { setTransform(n, transform(n, current[n])); }; };
      if (pick < 0.5 || reduced) {
        list = [[0, function () { setPart("eyes", { sy: 0.08 }); setPart("shut", { "=": [0, 0, 0, 1, 1] }); }],
                [120, function () { restore("eyes")(); restore("shut")(); }]];
      } else if (pick < 0.75) {
        var ear = Math.random() < 0.5 ? "earL" : "earR";
        list = [[0, function () { setPart(ear, { r: -16 }); }], [110, restore(ear)]];
      } else {
        list = [[0, function () { setPart("tailTip", { r: -30 }); setPart("tail", { r: -8 }); }],
                [160, function () { restore("tailTip")(); restore("tail")(); }]];
      }
      steps(list, function () { timers.steps = null; resumeRest(); });
    }
    // Asleep: a slow breath, in and out, one picture every three seconds.
    function breathe(i) {
      timers.breath = setTimeout(function () {
        if (!active || base !== "curl" || motion || loop) return;
        var k = i % 2;
        setTransform("chest", transform("chest", [0, 0, 0, current.chest[3], current.chest[4] * (1 + 0.05 * k)]));
        setTransform("head", transform("head", [current.head[0], current.head[1] - 0.8 * k, current.head[2], 1, 1]));
        breathe(i + 1);
      }, 3000);
    }
    function stopBreath() { clearTimeout(timers.breath); timers.breath = null; }

    // Shown or hidden: a hidden page draws nothing, and a motion in progress ends on time all the same.
    function setActive(on) {
      if (on === active) return;
      active = on;
      var now = performance.now();
      if (!on) {
        stopIdle();
        stopBreath();
        running.forEach(function (a) { a.pause(); });
        if (motion) {
          var m = motion;
          clearTimeout(m.timer);
          m.timer = setTimeout(function () { if (motion === m) endMotion(true); }, Math.max(0, m.started + m.dur * 1000 - now));
        }
      } else {
        if (motion && !reduced) {
          clearTimeout(motion.timer);
          var elapsed = now - motion.started;
          running.forEach(function (a) { a.currentTime = Math.min(elapsed, motion.dur * 1000 - 1); a.play(); });
        } else {
          running.forEach(function (a) { a.play(); });
        }
        resumeRest();
      }
    }

    function setFacing(dir) {
      var f = dir < 0 ? -1 : 1;
      if (f === facing) return;
      facing = f;
      if (!running.length) apply(current);
      else if (loop) startLoop(loop);
    }

    // Hit shapes follow the drawing; the parts a shape is measured from.
    function setLook(look) {
      look = look || {};
      var furName = String(look.fur || "").toLowerCase();
      var fur = hex(look.baseColor) || FURS[furName] || FURS.black;
      var dark = luminance(fur) < 0.35;
      var light = dark ? shadeOf(fur, 0.55) : shadeOf(fur, 0.6);
      var pattern = String(look.pattern || "preset").toLowerCase();
      var coat = pattern === "preset" || !pattern ? COATS[furName] : COATS[pattern] ||
        (/tabby|mackerel|striped|tiger/.test(pattern) ? { second: shadeOf(fur, dark ? 0.25 : -0.35), kind: "stripes" } : null);
      if (pattern === "solid") coat = null;
      var kind = coat ? coat.kind : "";
      var second = coat ? coat.second : fur;
      var eyes = String(look.eyes || "").toLowerCase();
      var iris = hex(look.eyes) || IRISES[eyes] || IRISES.amber;
      var s = svg.style;
      s.setProperty("--fur", fur);
      s.setProperty("--shade", shadeOf(fur, dark ? 0.12 : -0.16));
      s.setProperty("--light", look.whiteBib === "on" ? "#f6f3ee" : light);
      var muzzle = dark ? shadeOf(fur, 0.2) : shadeOf(fur, 0.35);
      if (kind === "front") muzzle = second;
      if (kind === "points") muzzle = shadeOf(second, 0.1);
      s.setProperty("--muzzle", muzzle);
      var whitePaws = look.whitePaws === "on" || kind === "front";
      var pointPaw = kind === "points" ? second : fur;
      s.setProperty("--paw", whitePaws ? "#f6f3ee" : pointPaw);
      s.setProperty("--pawfar", whitePaws ? "#dcd8d2" : shadeOf(pointPaw, dark ? 0.12 : -0.16));
      s.setProperty("--tailfur", kind === "points" ? second : fur);
      var tip = look.tailTip && look.tailTip !== "none" ? (hex(look.tailTip) || NAMED[String(look.tailTip).toLowerCase()] || "#f6f3ee") : null;
      s.setProperty("--tailtip", tip || (kind === "points" || kind === "stripes" ? second : fur));
      s.setProperty("--earfur", kind === "points" ? second : fur);
      s.setProperty("--patchA", kind === "patches" ? second : fur);
      s.setProperty("--patchB", kind === "patches" ? (coat.third || second) : fur);
      s.setProperty("--front", kind === "front" ? second : fur);
      // Odd eyes: ice on the left, amber on the right.
      s.setProperty("--irisL", eyes === "odd" ? IRISES.ice : iris);
      s.setProperty("--irisR", eyes === "odd" ? IRISES.amber : iris);
      s.setProperty("--pupil", eyes === "white" ? "#1c1b22" : eyes === "cartoon" ? "#121218" : "#16100d");
      s.setProperty("--ink", dark ? "#0c0b0d" : "#3b2a20");
      s.setProperty("--whisker", dark ? "rgba(255,255,255,0.55)" : "rgba(60,42,32,0.55)");
      s.setProperty("--earin", "#e7a3a8");
      var collar = look.collar && look.collar !== "none" ? colourOf(look.collar) : null;
      s.setProperty("--collar", collar || "#c8453c");
      function each(cls, on) {
        Array.prototype.forEach.call(svg.querySelectorAll(cls), function (e) { e.style.display = on ? "" : "none"; });
      }
      s.setProperty("--stripe", kind === "stripes" ? second : shadeOf(fur, dark ? 0.12 : -0.16));
      each(".stripes", kind === "stripes");
      each(".patch", kind === "patches");
      each(".front", kind === "front");
      each(".blaze", kind === "front");
      each(".bib", look.whiteBib === "on");
      each(".collar", !!collar);
      each(".tag", !!collar && !!look.tag);
      Array.prototype.forEach.call(svg.querySelectorAll(".pupil"), function (e) {
        var round = eyes === "cartoon" || eyes === "white";
        e.setAttribute("rx", round ? 3.4 : 1.9);
        e.setAttribute("ry", round ? 3.8 : 4.4);
      });
      // A long coat: a fuller tail; the build: a rounder or leaner body.
      // The fine editor's sliders: "buildScale" (0.8...1.2) widens the body, "tailScale" (0...1, 0.5 as
      // drawn) thickens the tail.
      var long = /long|fluffy/.test(String(look.coatLength || ""));
      var tailScale = Number(look.tailScale), buildScale = Number(look.buildScale);
      var tail = look.tailScale !== undefined && look.tailScale !== "" && isFinite(tailScale)
        ? 0.6 + 0.8 * Math.max(0, Math.min(1, tailScale)) : 1;
      Array.prototype.forEach.call(svg.querySelectorAll(".coat"), function (e) {
        e.setAttribute("stroke-width", (long ? 13 : 9) * tail);
      });
      var build = String(look.build || "normal");
      var body = svg.querySelector("#body");
      var girth = look.buildScale !== undefined && look.buildScale !== "" && isFinite(buildScale)
        ? Math.max(0.8, Math.min(1.2, buildScale)) : 1;
      body.setAttribute("ry", (build === "cobby" || build === "chubby" ? 23 : build === "slim" || build === "lean" ? 17 : 20) * girth);
      var acc = svg.querySelector("#accessory");
      acc.textContent = "";
      (ACCESSORIES[look.accessory] || []).forEach(function (a) {
        el("path", { d: a[0], fill: a[1], stroke: a[2] || "none", "stroke-width": a[2] ? 1.6 : 0, "stroke-linejoin": "round" }, acc);
      });
    }

    // A still picture of a motion at `k` (0...1 of its length), for tests; `settle` ends it.
    function preview(name, k) {
      endMotion(false);
      stopLoop();
      stopIdle();
      var line = timeline(stillPose("sit"), MOTIONS[name]({ facing: facing })), dur = line.dur / pace;
      var pictures = picturesOf(dur, function (t) { return line.at(t * pace); });
      keepInPanel(pictures, name + "|undefined|" + pace);
      stopRunning();
      apply(pictures[Math.round(k * (pictures.length - 1))]);
    }

    // The one-shot motion playing now, held picture by picture so the desktop can keep what each shows:
    // its length, the start of each picture worth showing (ms), `seek(ms)`, and `resume(ms)` that plays on
    // from there; null when none plays as a flipbook.
    function drive() {
      var book = running[0], m = motion;
      if (!m || !book || !book.cues) return null;
      book.pause();
      var d = {
        seconds: m.dur, cues: book.cues, seek: book.seek,
        get live() { return motion === m && running[0] === book; },
        resume: function (t) { if (d.live) { book.currentTime = Math.min(t, m.dur * 1000); book.play(); } },
        finish: function () { d.resume(m.dur * 1000); }
      };
      return d;
    }

    // A paw taps a key: two still steps.
    function tapKey() {
      if (base !== "typing" || motion || loop || !active) return;
      var leg = Math.random() < 0.5 ? "legFN" : "legFF";
      clearTimeout(timers.steps);
      setPart(leg, { r: -10 });
      timers.steps = setTimeout(function () { setTransform(leg, transform(leg, current[leg])); }, 110);
    }
    // The head turns toward a point of the drawing (x, y in view box units).
    function look(x, y) {
      if (motion || !active) return;
      var j = JOINTS.head, dx = (x - j[0]) * facing, dy = y - j[1];
      var r = Math.max(-30, Math.min(30, Math.atan2(dy, Math.max(Math.abs(dx), 1)) * 180 / Math.PI * 0.6));
      setTransform("head", transform("head", [current.head[0], current.head[1], current.head[2] + r, 1, 1]));
    }

    apply(current);
    setLook({});
    resumeRest();
    return {
      play: play, endMotion: endMotion, startLoop: startLoop, stopLoop: stopLoop, settle: settle, setActive: setActive,
      setFacing: setFacing, setLook: setLook, tapKey: tapKey, look: look, preview: preview, drive: drive,
      setReduced: function (on) {
        if (reduced === !!on) return;
        reduced = !!on;
        if (loop) startLoop(loop);
        else resumeRest();
      },
      onChange: function (fn) { listeners.change = fn; },
      seconds: function (name) {
        return hasOwn(MOTIONS, name) ? timeline(POSES.sit, MOTIONS[name]({ facing: facing })).dur / pace : 0;
      },
      hasMotion: function (name) { return hasOwn(MOTIONS, name); },
      motions: function () { return Object.keys(MOTIONS); },
      isGesture: function (name) { return GESTURES.indexOf(name) >= 0; },
      get playing() { return !!(motion || loop || running.length); },
      // Flipbooks showing pictures now (not paused).
      get ticking() { return running.filter(function (a) { return a.playState === "running"; }).length; },
      get motion() { return motion && motion.name; },
      get loop() { return loop; },
      get base() { return base; },
      get facing() { return facing; },
      gaitSpeed: function (name) { return GAITS[name].speed; }
    };
  }

  window.OrvoCat = { create: create };
})();
