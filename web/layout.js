// Where the picture, the console with its keys and the text go in the browser's window: the
// console over the picture's grass, below the picture or beside it, whichever shows the
// picture largest. index.html runs this script as it is parsed, between the console and the
// text, so that nothing the page paints ever moves. The browser may paint the page before
// the script has run, as soon as the style sheets are in (over a slow link, on a busy CPU):
// the console and its keys, above the script, are painted only once placed (body.placed, in
// page.css); the text, below it, is parsed only after it, and placed by a rule that holds
// from its first paint. Nor does anything move when the other scripts arrive: the console's
// size comes from the font's metrics, as the terminal measures its cells, not from the
// terminal. The page's script (page.js) lays the page out again through
// traktoryLayout.layOut when the program has its picture and when the window changes, and
// gives the terminal the font and the columns chosen.
'use strict';

var traktoryLayout = (function() {
  // Enough rows for the menu, "Nespravna volba" and the line typed after it.
  var kConsoleRows = 8;
  var kConsoleColumns = 80;
  var kConsoleFont = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';
  // Narrower than the menu's lines, the console would wrap them.
  var kNarrowestConsole = 24;
  // The picture the landscape and the race were drawn for, and its first row below the track
  // and the race's result, which the console must leave free.
  var kPicture = {width: 1366, height: 768};
  var kGrassRow = 491;
  var kLargestFont = 15;
  var kSmallestFont = 10;
  // The room between the console, the keys and the text beside them, and the width that text
  // needs beside them.
  var kGap = 4;
  var kTextWidth = 240;
  // The console's padding: 4 px at its left, 2 px above and below.
  var kConsolePadding = 4;

  var root = document.documentElement;
  var body = document.body;
  var strip = document.getElementById('strip');
  var consoleBox = document.getElementById('console');
  var keys = document.getElementById('keys');
  // The text's place, a rule of its own, since the text is not parsed yet.
  var aboutPlace = document.head.appendChild(document.createElement('style'));

  // A touch screen without a mouse, where a keyboard is rarely at hand: the keys on the page
  // are shown.
  var touchOnly = window.matchMedia('(pointer: coarse) and (hover: none)').matches;
  body.classList.toggle('keys', touchOnly);

  var scale = 1;
  new URLSearchParams(window.location.search).forEach(function(value, name) {
    if (name === 'scale') scale = Math.max(1, parseInt(value, 10) || 1);
  });

  // The console's cell width and its size in CSS pixels at a font size, as the terminal
  // (xterm.js's DOM renderer) makes them: its cell is the width of a "W" and the font's
  // height rounded up to device pixels, its screen a whole number of CSS pixels. Measured
  // once for each font size and screen density.
  var metrics = document.createElement('canvas').getContext('2d');
  var measured = {};
  function consoleSize(font) {
    var ratio = window.devicePixelRatio || 1;
    var key = font + '@' + ratio;
    if (!measured[key]) {
      metrics.font = font + 'px ' + kConsoleFont;
      var w = metrics.measureText('W');
      var row = Math.ceil((w.fontBoundingBoxAscent + w.fontBoundingBoxDescent) * ratio);
      measured[key] = {cell: w.width, rowsHeight: Math.round(row * kConsoleRows / ratio)};
    }
    var size = measured[key];
    return {
      cell: size.cell,
      width: function(columns) {
        return Math.round(size.cell * ratio * columns / ratio);
      },
      height: size.rowsHeight + kConsolePadding,
    };
  }

  // The keys on the page in a grid of so many columns; measured once for each, since each
  // measurement lays the page out.
  var keysMeasured = {};
  function setKeysColumns(columns) {
    keys.style.gridTemplateColumns = 'repeat(' + columns + ', var(--key))';
  }
  function keysSize(columns) {
    if (!body.classList.contains('keys')) return {width: 0, height: 0};
    if (!keysMeasured[columns]) {
      setKeysColumns(columns);
      keysMeasured[columns] = {width: keys.offsetWidth, height: keys.offsetHeight};
    }
    return keysMeasured[columns];
  }

  // One way to lay the page out: where the console and the keys go (over the picture's grass,
  // below the picture or beside it), at which font, and how large the picture is shown (the
  // fraction of its own size); null where that way does not fit.
  function candidate(way, font, own, room) {
    var console = consoleSize(font);
    var widest = Math.floor((room.width - kConsolePadding - kGap) / console.cell);
    var columns = Math.min(kConsoleColumns, widest);
    var block;
    if (way === 'beside') {
      columns = kNarrowestConsole + 4;
      var keysBox = keysSize(3);
      block = {width: Math.max(columns * console.cell + kConsolePadding, keysBox.width),
               height: console.height + (keysBox.height ? kGap + keysBox.height : 0), row: false};
    } else {
      var keysRow = keysSize(5);
      var beside = Math.floor(
          (room.width - kConsolePadding - 2 * kGap - keysRow.width - kTextWidth) / console.cell);
      if (way === 'over' || beside >= kNarrowestConsole) {
        columns = Math.min(kConsoleColumns, beside);
        block = {width: columns * console.cell + kConsolePadding +
                     (keysRow.width ? kGap + keysRow.width : 0),
                 height: Math.max(console.height, keysRow.height), row: true};
      } else {
        block = {width: Math.max(columns * console.cell + kConsolePadding, keysRow.width),
                 height: console.height + (keysRow.height ? kGap + keysRow.height : 0),
                 row: false};
      }
    }
    if (columns < kNarrowestConsole) return null;
    // Enlarged as well as reduced.
    var fraction;
    if (way === 'below') {
      fraction = Math.min(room.width / own.width, (room.height - block.height) / own.height);
    } else if (way === 'beside') {
      if (block.height > room.height) return null;
      fraction = Math.min((room.width - block.width) / own.width, room.height / own.height);
    } else {
      fraction = Math.min(room.width / own.width, room.height / own.height);
      var grass = (own.height - kGrassRow * own.scale) * fraction;
      if (block.height > grass || block.width > room.width) return null;
    }
    if (fraction <= 0) return null;
    return {way: way, font: font, columns: columns, block: block, fraction: fraction};
  }

  // The way that shows the picture largest, at the largest font; below the picture before
  // over its grass, and both before beside it, where they show it as large.
  function bestLayout(own, room) {
    var best = null;
    for (var font = kLargestFont; font >= kSmallestFont; --font) {
      ['below', 'over', 'beside'].forEach(function(way) {
        var next = candidate(way, font, own, room);
        if (next && (!best || next.fraction > best.fraction + 1e-6)) best = next;
      });
    }
    return best;
  }

  function placeStrip(left, top) {
    strip.style.left = left + 'px';
    strip.style.top = top + 'px';
  }
  function placeAbout(left, top, width, height) {
    aboutPlace.textContent = '#about { left: ' + left + 'px; top: ' + top + 'px; width: ' +
                             width + 'px; height: ' + height + 'px; }';
  }

  // The room the program is given for the picture: the size the landscape and the race were
  // drawn for, whatever the window's, so that the race ends at the finish strip in every
  // window; the page shows it as large as the window holds.
  function pictureRoom() {
    return {width: kPicture.width * scale, height: kPicture.height * scale};
  }

  // The picture's own size in CSS pixels, and the scale; until the program has opened its
  // window, the picture it will draw in the room it is given.
  var given = pictureRoom();
  var own = {width: Math.floor(given.width / scale) * scale,
             height: Math.floor(given.height / scale) * scale, scale: scale};

  // Lays the page out for the picture's own size (the last one given, if none is) and
  // returns the font and the columns of the console, and the size the picture is shown at,
  // in CSS pixels.
  function layOut(picture) {
    if (picture) own = picture;
    var room = {width: root.clientWidth, height: window.innerHeight};
    var best = bestLayout(own, room) ||
        {way: 'below', font: kSmallestFont, columns: kNarrowestConsole, fraction: 0.01,
         block: {width: room.width, height: 0, row: false}};
    var console = consoleSize(best.font);
    consoleBox.style.width = console.width(best.columns) + 'px';
    consoleBox.style.height = console.height - kConsolePadding + 'px';
    setKeysColumns(best.way === 'beside' ? 3 : 5);
    var shown = {
      width: Math.max(1, Math.floor(own.width * best.fraction + 1e-6)),
      height: Math.max(1, Math.floor(own.height * best.fraction + 1e-6)),
    };
    strip.classList.toggle('row', best.block.row);
    var top = best.way === 'below' ? shown.height
                                   : best.way === 'over' ? shown.height - best.block.height : 0;
    var left = best.way === 'beside' ? shown.width : 0;
    placeStrip(left, top);
    var block = {width: strip.offsetWidth, height: strip.offsetHeight};
    // The text beside the console and the keys, or under them where there is more room.
    var right = room.width - left - block.width;
    var under = room.height - top - block.height;
    if (best.way !== 'beside' && (right >= kTextWidth || under < 80))
      placeAbout(left + block.width, top, Math.max(0, right), room.height - top);
    else
      placeAbout(left, top + block.height, room.width - left, Math.max(0, under));
    return {font: best.font, columns: best.columns, shown: shown};
  }

  layOut();
  body.classList.add('placed');
  return {
    touchOnly: touchOnly,
    scale: scale,
    console: {rows: kConsoleRows, font: kConsoleFont},
    pictureRoom: pictureRoom,
    layOut: layOut,
  };
})();
