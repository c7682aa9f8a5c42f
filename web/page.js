// The page around the program: the terminal that shows its menu and takes its keys, the keys
// on the page for touch screens, the page laid out anew (by layout.js) when the picture or the
// window changes, the picture in words for screen readers, the options from the page's address
// (?size=WIDTHxHEIGHT, ?scale=N, as the command line's --size and --scale), and what the page
// says when the program ends, with a button that starts it again in place. The program's
// script, deferred after this one, defines startTraktory(); each start runs with a Module of
// its own (window.Module, for scripts) on the same terminal and canvas.
'use strict';

(function() {
  // What the keys on the page send: the bytes the terminal sends for the same keys.
  var kKeyBytes = {Enter: '\r', Backspace: '\x7f', Escape: '\x1b'};

  // The page is laid out already (by layout.js, in index.html): the terminal opens at the
  // font and the columns chosen for it.
  var layout = traktoryLayout;
  var chosen = layout.layOut();
  var terminal = new Terminal({
    rows: layout.console.rows,
    cols: chosen.columns,
    fontFamily: layout.console.font,
    fontSize: chosen.font,
    // What scrolls off the top is gone, as in the console window of the desktop.
    scrollback: 0,
    theme: {background: '#000000', foreground: '#a8a8a8', cursor: '#a8a8a8'},
  });
  terminal.open(document.getElementById('console'));
  // The terminal takes a key and keeps it from the browser (F5 does not reload the page) only
  // while the program runs.
  terminal.attachCustomKeyEventHandler(function(event) {
    return running && !browserKeeps(event);
  });
  var reader = traktoryReader(terminal, document.getElementById('console-text'),
                              document.getElementById('news'));
  // On a touch screen without a mouse, where the keys on the page are shown, the console takes
  // the focus (which brings the screen's keyboard up) only when asked to.
  var touchOnly = layout.touchOnly;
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

  var body = document.body;
  var canvas = document.getElementById('surface');
  var keys = document.getElementById('keys');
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
  new URLSearchParams(window.location.search).forEach(function(value, name) {
    if (name === 'size' || name === 'scale') args.push('--' + name + '=' + value);
  });

  // ---- Where the picture and the console go ----

  // Lays the page out for the picture's own size (the last one given, if none is), the
  // terminal at the font and the columns chosen, and returns the size the picture is shown
  // at, in CSS pixels.
  function layOut(own) {
    var chosen = layout.layOut(own);
    if (terminal.options.fontSize !== chosen.font) terminal.options.fontSize = chosen.font;
    if (terminal.cols !== chosen.columns) terminal.resize(chosen.columns, layout.console.rows);
    return chosen.shown;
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
  var pictureNews = document.getElementById('picture-news');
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

  // The loading text stays until the program's first line is on the screen; the text under
  // it keeps its place, as #status keeps its line when empty.
  var firstLine = null;
  function sayUntilFirstLine(text) {
    say(text);
    firstLine = terminal.onWriteParsed(function() {
      stopSaying();
      say('');
    });
  }
  function stopSaying() {
    if (firstLine) firstLine.dispose();
    firstLine = null;
  }

  // The terminal shows no cursor and takes no keys while no program runs; after a start
  // that failed, another would fail alike.
  function ended(played) {
    stopSaying();
    running = false;
    terminal.options.disableStdin = true;
    terminal.write('\x1b[?25l');
    terminal.blur();
    again.hidden = !played;
    // The sentence that says so and the button under it are at the top of the page's text.
    document.getElementById('about').scrollTop = 0;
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
    pictureNews.textContent = '';
    terminal.options.disableStdin = false;
    if (lastPointer !== 'touch') terminal.focus();
    sayUntilFirstLine('Starting the program\u2026');
    window.Module = {
      arguments: args.slice(),
      canvas: canvas,
      terminal: terminal,
      canvasRoom: layout.pictureRoom,
      fitPicture: layOut,
      describePicture: function(label, what) {
        canvas.setAttribute('aria-label', label);
        pictureNews.textContent = what;
        reader.announce(what);
      },
      print: writeLine,
      printErr: writeLine,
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

  // After every deferred script, the program's too.
  document.addEventListener('DOMContentLoaded', start);
})();
