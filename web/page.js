// The page around the program: the terminal that shows its menu and takes its keys, the
// room it leaves for the picture, the options from the page's address (?size=WIDTHxHEIGHT,
// ?scale=N, as the command line's --size and --scale), and what the page says when the
// program ends. Sets up the Module that the program's script, loaded after this one, runs
// with.
'use strict';

(function() {
  // Enough rows for the menu, "Nespravna volba" and the line typed after it.
  var kConsoleRows = 8;
  var kConsoleColumns = 80;

  var terminal = new Terminal({
    rows: kConsoleRows,
    cols: kConsoleColumns,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: 15,
    theme: {background: '#000000', foreground: '#a8a8a8', cursor: '#a8a8a8'},
  });
  terminal.open(document.getElementById('console'));
  terminal.focus();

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
  var strip = document.getElementById('strip');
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
    // The viewport is the page's screen; the console's strip takes its bottom.
    canvasRoom: function() {
      return {
        width: document.documentElement.clientWidth,
        height: window.innerHeight - strip.offsetHeight,
      };
    },
    print: writeLine,
    printErr: writeLine,
    onRuntimeInitialized: function() {
      say('');
    },
    onExit: function(code) {
      terminal.options.disableStdin = true;
      terminal.options.cursorBlink = false;
      document.body.dataset.exitCode = String(code);
      say('The program ended with exit code ' + code + (code === 2 ?
          ': the page\'s address takes ?size=WIDTHxHEIGHT and ?scale=N, as the console says.' :
          '.') + ' Reload the page to play again.');
    },
    onAbort: function(what) {
      say('The program stopped: ' + what);
    },
  };
})();
