// What a screen reader is given of the console, in place of the terminal's own screen-reader
// mode, which announced the whole screen again, assertively, at every key and showed its rows
// only a second after they were painted: the console's rows as text, set as soon as the
// terminal has taken in what was written (before it paints it), and one polite log in which
// each line the program ends is heard once, in the order written, with the page's news of the
// picture among them.
'use strict';

var traktoryReader = function(terminal, rows, log) {
  // Enough for what one key writes; older lines have been heard.
  var kLogLines = 32;

  for (var i = 0; i < terminal.rows; ++i) rows.appendChild(document.createElement('div'));

  function showRows() {
    var buffer = terminal.buffer.active;
    for (var i = 0; i < rows.children.length; ++i) {
      var line = buffer.getLine(buffer.viewportY + i);
      var text = line ? line.translateToString(true) : '';
      if (rows.children[i].textContent !== text) rows.children[i].textContent = text;
    }
  }
  terminal.onWriteParsed(showRows);
  terminal.onResize(showRows);

  function announce(text) {
    var line = document.createElement('p');
    line.textContent = text;
    log.appendChild(line);
    while (log.children.length > kLogLines) log.removeChild(log.firstChild);
  }
  // The line a line feed ends is the one above the cursor, whether the screen scrolled or not.
  terminal.onLineFeed(function() {
    var buffer = terminal.buffer.active;
    var line = buffer.getLine(buffer.baseY + buffer.cursorY - 1);
    var text = line ? line.translateToString(true).trim() : '';
    if (text) announce(text);
  });

  // The program tells its news of the picture after a wait (for a key, or a pause of the
  // race), in which the terminal has taken in what was written before: heard at once, it is
  // heard in its turn.
  return {announce: announce};
};
