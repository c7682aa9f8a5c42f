// The page around the program: the terminal that shows its menu and takes its keys, the keys
// on the page for touch screens, where the picture and the console go in the browser's window,
// the picture in words for screen readers, the options from the page's address
// (?size=WIDTHxHEIGHT, ?scale=N, as the command line's --size and --scale), and what the page
// says when the program ends, with a button that starts it again in place. The program's
// script, deferred after this one, defines startTraktory(); each start runs with a Module of
// its own (window.Module, for scripts) on the same terminal and canvas.
'use strict';

(function() {
  // Enough rows for the menu, "Nespravna volba" and the line typed after it.
  var kConsoleRows = 8;
  var kConsoleColumns = 80;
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

  // What the keys on the page send: the bytes the terminal sends for the same keys.
  var kKeyBytes = {Enter: '\r', Backspace: '\x7f', Escape: '\x1b'};

  var terminal = new Terminal({
    rows: kConsoleRows,
    cols: kConsoleColumns,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: kLargestFont,
    // What scrolls off the top is gone, as in the console window of the desktop.
    scrollback: 0,
    // The rows as text that a screen reader reads, and what the program writes announced.
    screenReaderMode: true,
    theme: {background: '#000000', foreground: '#a8a8a8', cursor: '#a8a8a8'},
  });
  terminal.open(document.getElementById('console'));
  terminal.attachCustomKeyEventHandler(function(event) {
    return !browserKeeps(event);
  });
  // A touch screen without a mouse, where a keyboard is rarely at hand: the keys on the page
  // are shown, and the console takes the focus (which brings the screen's keyboard up) only
  // when asked to.
  var touchOnly = window.matchMedia('(pointer: coarse) and (hover: none)').matches;
  if (!touchOnly) terminal.focus();

  // The keys with which one leaves the page or works the browser: the browser has them, the
  // menu never sees them. The other keys are the menu's, F5 and Ctrl+R too, so that a key
  // meant for the menu does not reload the page and lose the game.
  function browserKeeps(event) {
    var code = event.code;
    if (event.metaKey) return true;
    if (event.ctrlKey && !event.altKey)
      return /^(KeyL|KeyT|KeyN|KeyW|KeyF|Tab|PageUp|PageDown|F4|Digit[1-9])$/.test(code);
    if (event.altKey && !event.ctrlKey)
      return /^(KeyD|KeyE|KeyF|ArrowLeft|ArrowRight|Home|F4)$/.test(code);
    return /^(Tab|F6|F10|F11|F12)$/.test(code);
  }

  var root = document.documentElement;
  var body = document.body;
  var canvas = document.getElementById('surface');
  var strip = document.getElementById('strip');
  var consoleBox = document.getElementById('console');
  var keys = document.getElementById('keys');
  var about = document.getElementById('about');
  var news = document.getElementById('news');
  var showKeys = document.getElementById('show-keys');

  // The keys on the page type into the terminal as its keyboard does, each arriving when it
  // is tapped. They are shown where there is no keyboard to type on (a touch screen without a
  // mouse), and on request.
  keys.addEventListener('click', function(event) {
    var button = event.target.closest('button');
    if (!button || !running) return;
    if (button.id === 'type-line') {
      // A touch screen brings its own keyboard up for a text field focused by a tap, even
      // one that had the focus.
      terminal.blur();
      terminal.focus();
      return;
    }
    var key = button.dataset.key;
    terminal.input(kKeyBytes[key] || key, true);
  });
  function setKeysShown(shown) {
    body.classList.toggle('keys', shown);
    showKeys.setAttribute('aria-pressed', String(shown));
    refit();
  }
  showKeys.addEventListener('click', function() {
    setKeysShown(!body.classList.contains('keys'));
  });
  body.classList.toggle('keys', touchOnly);
  showKeys.setAttribute('aria-pressed', String(touchOnly));

  // Keys go to the console whatever is clicked on the page, as on the desktop, where keys
  // typed into the picture's window are not the program's; a tap does not bring the touch
  // screen's keyboard up, though: the keys on the page and their keyboard key do. Once the
  // program has ended the keys are the browser's again.
  var running = false;
  var lastPointer = touchOnly ? 'touch' : 'mouse';
  document.addEventListener('pointerdown', function(event) {
    lastPointer = event.pointerType;
  }, true);
  document.addEventListener('mousedown', function(event) {
    if (!running || terminal.element.contains(event.target)) return;
    event.preventDefault();
    if (lastPointer !== 'touch') terminal.focus();
  });
  window.addEventListener('focus', function() {
    if (running && lastPointer !== 'touch') terminal.focus();
  });

  var args = [];
  var scale = 1;
  new URLSearchParams(window.location.search).forEach(function(value, name) {
    if (name === 'size' || name === 'scale') args.push('--' + name + '=' + value);
    if (name === 'scale') scale = Math.max(1, parseInt(value, 10) || 1);
  });

  // ---- Where the picture and the console go ----

  // The width of the console's cells and the console's height, in CSS pixels, at a font size:
  // measured once for each font size and screen density, since the terminal draws itself
  // anew for each font it is given.
  var measured = {};
  function consoleSize(font) {
    var key = font + '@' + (window.devicePixelRatio || 1);
    if (!measured[key]) {
      if (terminal.options.fontSize !== font) terminal.options.fontSize = font;
      var screen = terminal.element.querySelector('.xterm-screen');
      measured[key] = {cell: screen.offsetWidth / terminal.cols, height: screen.offsetHeight + 4};
    }
    return measured[key];
  }

  function keysSize(columns) {
    if (!body.classList.contains('keys')) return {width: 0, height: 0};
    keys.style.gridTemplateColumns = 'repeat(' + columns + ', var(--key))';
    return {width: keys.offsetWidth, height: keys.offsetHeight};
  }

  // One way to lay the page out: where the console and the keys go (over the picture's grass,
  // below the picture or beside it), at which font, and how large the picture is shown (the
  // fraction of its own size); null where that way does not fit.
  function candidate(way, font, own, room) {
    var console = consoleSize(font);
    var widest = Math.floor((room.width - 4 - kGap) / console.cell);
    var columns = Math.min(kConsoleColumns, widest);
    var block;
    if (way === 'beside') {
      columns = kNarrowestConsole + 4;
      var keysBox = keysSize(3);
      block = {width: Math.max(columns * console.cell + 4, keysBox.width),
               height: console.height + (keysBox.height ? kGap + keysBox.height : 0), row: false};
    } else {
      var keysRow = keysSize(5);
      var beside = Math.floor(
          (room.width - 4 - 2 * kGap - keysRow.width - kTextWidth) / console.cell);
      if (way === 'over' || beside >= kNarrowestConsole) {
        columns = Math.min(kConsoleColumns, beside);
        block = {width: columns * console.cell + 4 + (keysRow.width ? kGap + keysRow.width : 0),
                 height: Math.max(console.height, keysRow.height), row: true};
      } else {
        block = {width: Math.max(columns * console.cell + 4, keysRow.width),
                 height: console.height + (keysRow.height ? kGap + keysRow.height : 0),
                 row: false};
      }
    }
    if (columns < kNarrowestConsole) return null;
    var fraction;
    if (way === 'below') {
      fraction = Math.min(1, room.width / own.width, (room.height - block.height) / own.height);
    } else if (way === 'beside') {
      if (block.height > room.height) return null;
      fraction = Math.min(1, (room.width - block.width) / own.width, room.height / own.height);
    } else {
      fraction = Math.min(1, room.width / own.width, room.height / own.height);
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

  function place(element, left, top, width, height) {
    element.style.left = left + 'px';
    element.style.top = top + 'px';
    element.style.width = width === undefined ? '' : width + 'px';
    element.style.height = height === undefined ? '' : height + 'px';
  }

  // The room the program is given for the picture: the whole viewport where it holds the
  // picture with the console over the grass; else the picture's own size, shown smaller.
  function pictureRoom() {
    var room = {width: root.clientWidth, height: window.innerHeight};
    var whole = {width: room.width, height: room.height, scale: scale};
    var fits = room.width >= kPicture.width && candidate('over', kSmallestFont, whole, room);
    if (fits && fits.fraction === 1) return room;
    return {width: kPicture.width * scale, height: kPicture.height * scale};
  }

  // The picture's own size in CSS pixels, and the scale; until the program has opened its
  // window, the picture it will draw in the room it is given.
  var given = pictureRoom();
  var own = {width: Math.floor(given.width / scale) * scale,
             height: Math.floor(given.height / scale) * scale, scale: scale};

  // Lays the page out for the picture's own size and returns the size the picture is shown
  // at, in CSS pixels.
  function layOut() {
    var room = {width: root.clientWidth, height: window.innerHeight};
    var best = bestLayout(own, room) ||
        {way: 'below', font: kSmallestFont, columns: kNarrowestConsole, fraction: 0.01,
         block: {width: room.width, height: 0, row: false}};
    if (terminal.options.fontSize !== best.font) terminal.options.fontSize = best.font;
    if (terminal.cols !== best.columns) terminal.resize(best.columns, kConsoleRows);
    keysSize(best.way === 'beside' ? 3 : 5);
    var shown = {
      width: Math.max(1, Math.floor(own.width * best.fraction + 1e-6)),
      height: Math.max(1, Math.floor(own.height * best.fraction + 1e-6)),
    };
    body.dataset.layout = best.way;
    strip.classList.toggle('row', best.block.row);
    var top = best.way === 'below' ? shown.height
                                   : best.way === 'over' ? shown.height - best.block.height : 0;
    var left = best.way === 'beside' ? shown.width : 0;
    place(strip, left, top);
    var block = {width: strip.offsetWidth, height: strip.offsetHeight};
    // The text beside the console and the keys, or under them where there is more room.
    var right = room.width - left - block.width;
    var under = room.height - top - block.height;
    if (best.way !== 'beside' && (right >= kTextWidth || under < 80))
      place(about, left + block.width, top, Math.max(0, right), room.height - top);
    else
      place(about, left, top + block.height, room.width - left, Math.max(0, under));
    return shown;
  }

  // Lays the page out anew, and the picture with it once the program has shown one.
  function refit() {
    if (window.Module.refitPicture)
      window.Module.refitPicture();
    else
      layOut();
  }
  window.addEventListener('resize', refit);

  // ---- What the page says ----

  var status = document.getElementById('status');
  var again = document.getElementById('again');
  function say(text) {
    status.textContent = text;
  }
  function writeLine(line) {
    terminal.write(line + '\r\n');
  }
  function explain(code) {
    if (code === 2)
      return ': the page\'s address takes ?size=WIDTHxHEIGHT, such as ?size=1366x768, and ' +
             '?scale=N, from 1 to 8.';
    if (code === 1)
      return ': it could not show its picture, as the console says; a smaller ?size may fit.';
    return '.';
  }

  // The terminal shows no cursor and takes no keys while no program runs; after a start
  // that failed, another would fail alike.
  function ended(played) {
    running = false;
    terminal.options.disableStdin = true;
    terminal.write('\x1b[?25l');
    terminal.blur();
    again.hidden = !played;
    if (played) again.focus();
  }

  function start() {
    if (typeof startTraktory !== 'function') {
      say('The program did not arrive: reload the page to try again.');
      return;
    }
    running = true;
    again.hidden = true;
    delete document.body.dataset.exitCode;
    terminal.reset();
    terminal.options.disableStdin = false;
    if (lastPointer !== 'touch') terminal.focus();
    say('Starting the program\u2026');
    window.Module = {
      arguments: args.slice(),
      canvas: canvas,
      terminal: terminal,
      canvasRoom: pictureRoom,
      fitPicture: function(size) {
        own = size;
        return layOut();
      },
      describePicture: function(label, what) {
        canvas.setAttribute('aria-label', label);
        news.textContent = what;
      },
      print: writeLine,
      printErr: writeLine,
      onRuntimeInitialized: function() {
        say('');
      },
      onExit: function(code) {
        ended(code === 0);
        document.body.dataset.exitCode = String(code);
        say('The program ended with exit code ' + code + explain(code));
      },
      // A fault the program did not foresee (the console then shows "Aborted()"): there is
      // no exit code to give.
      onAbort: function(what) {
        ended(false);
        say('The program stopped' + (what ? ': ' + what : '') + ', without an exit code.');
      },
    };
    // An abort also rejects the start's promise; onAbort has said why.
    startTraktory(window.Module).catch(function() {});
  }
  again.addEventListener('click', start);

  layOut();
  // After every deferred script, the program's too.
  document.addEventListener('DOMContentLoaded', start);
})();
