// The terminal's side of console/web/console.cpp: the page's terminal is Module.terminal,
// an xterm.js Terminal (anything with its write() and onData()). What is typed waits here
// with the time it arrived, from the moment the program is loaded, as a terminal keeps
// what is typed before a program reads it.

var TraktoryConsoleLibrary = {
  $TraktoryTerminal: {
    typed: [],     // {bytes, at}: what one key press (or one paste) sent, and when
    resume: null,  // ends the program's wait, while it waits

    listen: function() {
      var terminal = Module['terminal'];
      if (!terminal) return;
      var encoder = new TextEncoder();
      var listening = terminal.onData(function(data) {
        TraktoryTerminal.typed.push({bytes: encoder.encode(data), at: performance.now()});
        if (TraktoryTerminal.resume) TraktoryTerminal.resume();
      });
      // The page may start the program again on the same terminal: the keys are the next
      // run's from here on.
      if (listening && listening.dispose) addOnExit(function() {
        listening.dispose();
      });
    },
  },
  $TraktoryTerminal__postset: 'TraktoryTerminal.listen();',

  traktory_console_write: function(bytes, length) {
    var terminal = Module['terminal'];
    if (!terminal) return false;
    terminal.write(HEAPU8.slice(bytes, bytes + length));
    return true;
  },

  traktory_console_take: function(bytes, capacity, age) {
    var typed = TraktoryTerminal.typed;
    if (!typed.length) return -1;
    var first = typed[0];
    var length = Math.min(capacity, first.bytes.length);
    HEAPU8.set(first.bytes.subarray(0, length), bytes);
    if (length < first.bytes.length)
      first.bytes = first.bytes.subarray(length);
    else
      typed.shift();
    HEAPF64[age >> 3] = performance.now() - first.at;
    return length;
  },

  traktory_console_wait__deps: ['$callUserCallback'],
  traktory_console_wait: function(timeout) {
    if (!Module['terminal']) return false;
    // Asyncify calls this again when the program comes back, and handleSleep then gives it
    // the value that wakeUp took; so whether something was typed is asked inside.
    return Asyncify.handleSleep(function(wakeUp) {
      if (TraktoryTerminal.typed.length) return wakeUp(true);
      var timer = null;
      // The program goes on from a callback of the browser's, where it may also end.
      TraktoryTerminal.resume = function() {
        TraktoryTerminal.resume = null;
        clearTimeout(timer);
        callUserCallback(function() {
          wakeUp(true);
        });
      };
      if (timeout >= 0) timer = setTimeout(TraktoryTerminal.resume, timeout);
    });
  },
};

autoAddDeps(TraktoryConsoleLibrary, '$TraktoryTerminal');
mergeInto(LibraryManager.library, TraktoryConsoleLibrary);
