// The servo list of the site: search (accents and case ignored, in the name or the maker),
// narrowing by maker, sorting by any column, a page of rows at a time, and the choice of up to
// ten servos to compare.
(function () {
  'use strict';
  var PAGE = 50;
  var MAX_COMPARED = 10;
  var data = JSON.parse(document.getElementById('donnees').textContent);
  var columns = data.colonnes;
  var n = columns.length;
  var servos = data.servos.map(function (row, index) {
    return { id: row[0], key: row[1], texts: row.slice(2, 2 + n), values: row.slice(2 + n), index: index };
  });
  var state = { query: '', maker: '', column: -1, descending: false, page: 0 };
  var chosen = [];
  var shown = servos;
  var timings = { pret: 0, affiche: 0, recherches: [] };
  window.kestrovaMesures = timings;

  var table = document.getElementById('liste');
  var head = table.tHead;
  var body = table.tBodies[0];
  var count = document.getElementById('compte');
  var pageText = document.getElementById('page');
  var previous = document.getElementById('precedente');
  var next = document.getElementById('suivante');
  var compare = document.getElementById('comparer');
  var limit = document.getElementById('limite');
  var search = document.getElementById('recherche');
  var makers = document.getElementById('fabricant');
  var sorting = document.getElementById('tri');

  function fold(text) {
    return text.normalize('NFKD').replace(/\p{Mn}/gu, '')
      .toLowerCase();
  }

  var collator = new Intl.Collator('fr', { sensitivity: 'base', numeric: true });
  function compareRows(a, b) {
    var c = state.column;
    var result;
    if (columns[c].nombre) {
      var x = a.values[c], y = b.values[c];
      if (x === null || y === null) result = (x === null) - (y === null);
      else result = x - y;
    } else {
      result = collator.compare(a.texts[c], b.texts[c]);
    }
    if (result === 0) result = a.index - b.index;
    return state.descending ? -result : result;
  }

  var ordered = servos;
  function sortRows() {
    ordered = state.column < 0 ? servos : servos.slice().sort(compareRows);
  }

  function filterRows() {
    var wanted = fold(state.query.trim());
    var maker = state.maker;
    var makerColumn = 0;
    shown = ordered.filter(function (s) {
      return (!wanted || s.key.indexOf(wanted) >= 0) && (!maker || s.texts[makerColumn] === maker);
    });
  }

  function cell(tag, text) {
    var element = document.createElement(tag);
    element.textContent = text;
    return element;
  }

  function renderHead() {
    var row = document.createElement('tr');
    var choice = cell('th', 'Comparer');
    choice.scope = 'col';
    row.appendChild(choice);
    columns.forEach(function (column, c) {
      var th = document.createElement('th');
      th.scope = 'col';
      var button = cell('button', column.titre);
      button.type = 'button';
      button.addEventListener('click', function () {
        sortBy(c, state.column === c ? !state.descending : false);
      });
      if (state.column === c) th.setAttribute('aria-sort', state.descending ? 'descending' : 'ascending');
      th.appendChild(button);
      row.appendChild(th);
    });
    head.replaceChildren(row);
  }

  function renderBody() {
    var pages = Math.max(1, Math.ceil(shown.length / PAGE));
    state.page = Math.min(state.page, pages - 1);
    var first = state.page * PAGE;
    var rows = document.createDocumentFragment();
    shown.slice(first, first + PAGE).forEach(function (s) {
      var tr = document.createElement('tr');
      var td = document.createElement('td');
      td.className = 'choix';
      var box = document.createElement('input');
      box.type = 'checkbox';
      box.value = s.id;
      box.checked = chosen.indexOf(s.id) >= 0;
      box.setAttribute('aria-label', 'Comparer ' + s.texts[0] + ' ' + s.texts[1]);
      box.addEventListener('change', function () { choose(s.id, box); });
      td.appendChild(box);
      tr.appendChild(td);
      s.texts.forEach(function (text, c) {
        var td = document.createElement('td');
        td.setAttribute('data-titre', columns[c].titre);
        if (columns[c].nombre) td.className = 'nombre';
        if (c === 1) {
          var link = cell('a', text || '(sans nom)');
          link.href = 'servo-' + s.id + '.html';
          td.appendChild(link);
        } else {
          td.textContent = text;
        }
        tr.appendChild(td);
      });
      rows.appendChild(tr);
    });
    body.replaceChildren(rows);
    count.textContent = shown.length + (shown.length === 1 ? ' servo' : ' servos');
    pageText.textContent = 'Page ' + (state.page + 1) + ' sur ' + pages;
    previous.disabled = state.page === 0;
    next.disabled = state.page >= pages - 1;
  }

  function renderChoice() {
    compare.textContent = 'Comparer (' + chosen.length + ')';
    if (chosen.length > 0) {
      compare.href = 'compare.html#servos=' + chosen.join(',') + '&mesures=1';
      compare.removeAttribute('aria-disabled');
    } else {
      compare.removeAttribute('href');
      compare.setAttribute('aria-disabled', 'true');
    }
  }

  function choose(id, box) {
    var at = chosen.indexOf(id);
    if (box.checked && at < 0) {
      if (chosen.length >= MAX_COMPARED) {
        box.checked = false;
        limit.hidden = false;
        return;
      }
      chosen.push(id);
    } else if (!box.checked && at >= 0) {
      chosen.splice(at, 1);
    }
    limit.hidden = true;
    renderChoice();
  }

  function sortBy(column, descending) {
    state.column = column;
    state.descending = descending;
    sorting.value = column < 0 ? '' : column + (descending ? ':d' : ':a');
    sortRows();
    update(true);
  }

  function update(headToo) {
    filterRows();
    if (headToo) renderHead();
    renderBody();
  }

  search.addEventListener('input', function () {
    var start = performance.now();
    state.query = search.value;
    state.page = 0;
    update(false);
    timings.recherches.push(performance.now() - start);
  });
  makers.addEventListener('change', function () {
    state.maker = makers.value;
    state.page = 0;
    update(false);
  });
  previous.addEventListener('click', function () { state.page -= 1; renderBody(); });
  next.addEventListener('click', function () { state.page += 1; renderBody(); });

  sorting.addEventListener('change', function () {
    var choice = sorting.value.split(':');
    sortBy(choice[0] === '' ? -1 : parseInt(choice[0], 10), choice[1] === 'd');
  });
  columns.forEach(function (column, c) {
    [['a', ' ▲'], ['d', ' ▼']].forEach(function (way) {
      var option = cell('option', column.titre + way[1]);
      option.value = c + ':' + way[0];
      sorting.appendChild(option);
    });
  });
  data.fabricants.forEach(function (maker) {
    var option = cell('option', maker);
    option.value = maker;
    makers.appendChild(option);
  });
  update(true);
  renderChoice();
  timings.pret = performance.now();
  // Once the first frame with the list is painted.
  requestAnimationFrame(function () { setTimeout(function () { timings.affiche = performance.now(); }, 0); });
})();
