// The page around the program: the terminal that shows its menu and takes its keys, the
// picture's room (the viewport is the page's screen), the options from the page's address
// (?size=WIDTHxHEIGHT, ?scale=N, as the command line's --size and --scale), and what the page
// says when the program ends. Sets up the Module that the program's script, loaded after this
// one, runs with.
'use strict';

(function() {
  // Enough rows for the menu, "Nespravna volba" and the line typed after it.
  var kConsoleRows = 8;
  var kConsoleColumns = 80;
  // The console lies over the picture's bottom; above this row are the track and the race's
  // result, which it must leave free where the viewport is tall enough.
  var kGrassRow = 491;
  var kLargestFont = 15;
  var kSmallestFont = 10;

  var terminal = new Terminal({
    rows: kConsoleRows,
    cols: kConsoleColumns,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: kLargestFont,
    // What scrolls off the top is gone, as in the console window of the desktop.
    scrollback: 0,
    theme: {background: '#000000', foreground: '#a8a8a8', cursor: '#a8a8a8'},
  });
  terminal.open(document.getElementById('console'));
  terminal.focus();

  // The largest font whose rows fit below the track and the result text.
  var strip = document.getElementById('strip');
  for (var size = kLargestFont;
       size > kSmallestFont && strip.offsetHeight > window.innerHeight - kGrassRow; --size)
    terminal.options.fontSize = size - 1;

  // Keys go to the console whatever is clicked on the page, as on the desktop, where keys
  // typed into the picture's window are not the program's.
  document.addEventListener('mousedown', function(event) {
    if (terminal.element.contains(event.target)) return;
    event.preventDefault();
    terminal.focus();
  });
  window.addEventListener('focus', function() {
    terminal.focus();
  });

  var args = [];
  new URLSearchParams(window.location.search).forEach(function(value, name) {
    if (name === 'size' || name === 'scale') args.push('--' + name + '=' + value);
  });

  var status = document.getElementById('status');
  function say(text) {
    status.textContent = text;
  }
  function writeLine(line) {
    terminal.write(line + '\r\n');
  }

  window.Module = {
    arguments: args,
    canvas: document.getElementById('surface'),
    terminal: terminal,
    canvasRoom: function() {
      return {width: document.documentElement.clientWidth, height: window.innerHeight};
    },
    print: writeLine,
    printErr: writeLine,
    onRuntimeInitialized: function() {
      say('');
    },
    onExit: function(code) {
      terminal.options.disableStdin = true;
      document.body.dataset.exitCode = String(code);
      say('The program ended with exit code ' + code +
          (code === 2 ? ': the page\'s address takes ?size=WIDTHxHEIGHT, such as ' +
                            '?size=1366x768, and ?scale=N, from 1 to 8.' :
                        '. Reload the page to play again.'));
    },
    onAbort: function(what) {
      say('The program stopped: ' + what);
    },
  };
})();
