// The comparison page: the curves of the servos named in the address (#servos=12,7&mesures=2)
// overlaid for one measurement set, sampled as the program's comparison samples them.
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('donnees').textContent);
  var SVG = 'http://www.w3.org/2000/svg';
  var MAX_COMPARED = 10;
  var W = 560, H = 320, LEFT = 64, TOP = 34, PW = 476, PH = 236;
  var select = document.getElementById('mesures');
  var charts = document.getElementById('graphes');
  var legend = document.getElementById('legende');
  var note = document.getElementById('note');

  function fixed(value, decimals) {
    return value.toFixed(decimals).replace('.', data.separateur);
  }
  // "# ##0": a rounded integer, thousands apart.
  function grouped(value) {
    return String(Math.round(value)).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
  }

  // Nearest integer, halves to the even neighbour.
  function roundHalfEven(value) {
    var floor = Math.floor(value);
    var rest = value - floor;
    if (rest > 0.5) return floor + 1;
    if (rest < 0.5) return floor;
    return floor % 2 === 0 ? floor : floor + 1;
  }
  function samplingStep(bottomMax) {
    var quotient = bottomMax / 20;
    if (!isFinite(quotient)) return 0;
    return Math.abs(quotient) < 9.0e15 ? roundHalfEven(quotient) : quotient;
  }
  function evaluate(c, x) {
    return c[0] + c[1] * x + c[2] * x * x + c[3] * x * x * x;
  }
  function sample(curve, step, limit) {
    var points = [];
    for (var i = 0; i < 21; i++) {
      var x = i * step;
      if (!(x < limit)) continue;
      var y = evaluate(curve, x);
      if (isFinite(y)) points.push([x, y]);
    }
    return points;
  }

  function ticks(max) {
    var result = [0];
    if (!(max > 0) || !isFinite(max)) return result;
    var rough = max / 6;
    var magnitude = Math.pow(10, Math.floor(Math.log10(rough)));
    var step = 10 * magnitude;
    for (var f of [1, 2, 5]) {
      if (f * magnitude >= rough) { step = f * magnitude; break; }
    }
    for (var i = 1; i * step <= max * (1 + 1e-12); i++) result.push(i * step);
    return result;
  }

  function parseAddress() {
    var wanted = { servos: [], set: 1, unknown: 0 };
    location.hash.replace(/^#/, '').split('&').forEach(function (part) {
      var pair = part.split('=');
      if (pair[0] === 'servos' && pair[1]) {
        pair[1].split(',').forEach(function (id) {
          if (wanted.servos.length >= MAX_COMPARED || wanted.servos.indexOf(id) >= 0) return;
          if (Object.prototype.hasOwnProperty.call(data.servos, id)) wanted.servos.push(id);
          else wanted.unknown++;
        });
      } else if (pair[0] === 'mesures') {
        var set = parseInt(pair[1], 10);
        if (set >= 1 && set <= 3) wanted.set = set;
      }
    });
    return wanted;
  }

  // The comparison: the step of servo k comes from the largest torque of servos 1 to k.
  function drawing(ids, set) {
    var sections = [
      { title: 'Vitesse sous %s v, en sec/60°', label: function (v) { return fixed(v, 2); } },
      { title: 'Consommation sous %s v, en mA', label: grouped },
      { title: 'Flèche sous %s v, en degrés', label: function (v) { return fixed(v, 2); } },
    ].map(function (s) { return { title: s.title, label: s.label, bottomMax: 0, leftMax: 0, series: [] }; });
    var largestTorque = 0;
    var legendTitles = [];
    var volts = [];
    ids.forEach(function (id, k) {
      var servo = data.servos[id];
      var figures = servo[4][set - 1];
      var V = figures[0], torque = figures[1];
      largestTorque = Math.max(largestTorque, torque);
      legendTitles.push(servo[0] + (V > 0 ? ' - ' + fixed(V, 1) + ' v' : ''));
      volts.push(V);
      var curves = [
        [figures[2], figures[4]],
        [figures[3], figures[5].concat([0, 0])],
        [servo[2], servo[3].concat([0])],
      ];
      curves.forEach(function (curve, c) {
        var chart = sections[c];
        chart.text = chart.title.replace('%s', fixed(V, 1));
        chart.leftMax = Math.max(chart.leftMax, curve[0]);
        chart.bottomMax = Math.max(chart.bottomMax, largestTorque);
        chart.series.push({ serie: k, points: sample(curve[1], samplingStep(chart.bottomMax), torque) });
      });
    });
    return { charts: sections, legend: legendTitles, volts: volts };
  }

  function node(name, attributes, text) {
    var element = document.createElementNS(SVG, name);
    Object.keys(attributes).forEach(function (a) { element.setAttribute(a, attributes[a]); });
    if (text !== undefined) element.textContent = text;
    return element;
  }

  function chartSvg(chart) {
    var title = chart.text || chart.title.replace('%s', '');
    var svg = node('svg', { 'class': 'graphe', viewBox: '0 0 ' + W + ' ' + H, role: 'img', 'aria-label': title });
    svg.appendChild(node('text', { 'class': 'titre', x: LEFT + PW / 2, y: 20, 'text-anchor': 'middle' }, title));
    svg.appendChild(node('rect', { 'class': 'cadre', x: LEFT, y: TOP, width: PW, height: PH }));
    var drawn = chart.bottomMax > 0 && chart.leftMax > 0;
    var bottom = TOP + PH;
    ticks(drawn ? chart.bottomMax : 0).forEach(function (t) {
      var x = LEFT + (drawn ? t / chart.bottomMax * PW : 0);
      svg.appendChild(node('line', { 'class': 'grille', x1: x, y1: TOP, x2: x, y2: bottom }));
      svg.appendChild(node('text', { x: x, y: bottom + 16, 'text-anchor': 'middle' }, grouped(t)));
    });
    ticks(drawn ? chart.leftMax : 0).forEach(function (t) {
      var y = bottom - (drawn ? t / chart.leftMax * PH : 0);
      svg.appendChild(node('line', { 'class': 'grille', x1: LEFT, y1: y, x2: LEFT + PW, y2: y }));
      svg.appendChild(node('text', { x: LEFT - 6, y: y + 4, 'text-anchor': 'end' }, chart.label(t)));
    });
    svg.appendChild(node('text', { x: LEFT + PW / 2, y: H - 6, 'text-anchor': 'middle' }, 'couple  ( gr.cm )'));
    if (!drawn) {
      svg.appendChild(node('text', { 'class': 'vide', x: LEFT + PW / 2, y: TOP + PH / 2, 'text-anchor': 'middle' },
        'Pas de mesures'));
      return svg;
    }
    var plot = node('svg', { x: LEFT, y: TOP, width: PW, height: PH, overflow: 'hidden' });
    var group = node('g', { transform: 'matrix(' + PW / chart.bottomMax + ' 0 0 ' + (-PH / chart.leftMax) + ' 0 ' + PH + ')' });
    chart.series.forEach(function (series) {
      if (series.points.length === 0) return;
      var d = series.points.map(function (p, i) { return (i ? 'L' : 'M') + p[0] + ' ' + p[1]; }).join('');
      if (series.points.length === 1) d += 'L' + series.points[0][0] + ' ' + series.points[0][1];
      group.appendChild(node('path', { 'class': 'courbe', 'data-serie': series.serie, stroke: data.couleurs[series.serie], d: d }));
    });
    plot.appendChild(group);
    svg.appendChild(plot);
    return svg;
  }

  function voltageNote(volts) {
    var lowest = 0, highest = 0;
    volts.forEach(function (v) {
      if (!(v > 0) || !isFinite(v)) return;
      lowest = lowest > 0 ? Math.min(lowest, v) : v;
      highest = Math.max(highest, v);
    });
    var low = fixed(lowest, 1), high = fixed(highest, 1);
    return lowest <= 0 || low === high ? '' : 'Tensions différentes : ' + low + ' à ' + high + ' v';
  }

  function render() {
    var wanted = parseAddress();
    select.value = String(wanted.set);
    var result = drawing(wanted.servos, wanted.set);
    charts.replaceChildren.apply(charts, result.charts.map(chartSvg));
    legend.replaceChildren.apply(legend, result.legend.map(function (title, k) {
      var item = document.createElement('li');
      var swatch = document.createElement('span');
      swatch.className = 'pastille';
      swatch.style.background = data.couleurs[k];
      var link = document.createElement('a');
      link.href = 'servo-' + wanted.servos[k] + '.html';
      link.textContent = title;
      item.append(swatch, link);
      return item;
    }));
    var notes = [];
    if (wanted.servos.length === 0) notes.push('Aucun servo choisi : cochez-en dans la liste.');
    if (wanted.unknown > 0) notes.push(wanted.unknown + ' servo(s) de l\u2019adresse absent(s) de ce site.');
    var v = voltageNote(result.volts);
    if (v) notes.push(v);
    note.textContent = notes.join(' ');
    document.title = 'Comparaison de ' + wanted.servos.length + ' servos';
  }

  select.addEventListener('change', function () {
    var wanted = parseAddress();
    history.replaceState(null, '', '#servos=' + wanted.servos.join(',') + '&mesures=' + select.value);
    render();
  });
  window.addEventListener('hashchange', render);
  render();
})();
