// The canvas's side of graph/web/window.cpp. The picture is the program's: RGBA bytes in
// its memory, one pixel a surface pixel. The page's <canvas id="surface"> shows it scaled,
// with a backing store of the screen's device pixels (devicePixelRatio), so that the pixels
// stay sharp on any screen, and it is shown again from those bytes whenever the page moves
// to a screen of another density or is zoomed.
//
// Nothing ever draws from the canvas itself: a canvas that has been drawn from is copied
// whole by the next write into it, which would cost more than the picture's changes.

var TraktoryCanvasLibrary = {
  $TraktoryCanvas: {
    pixels: 0,  // where the picture's bytes are
    width: 0,
    height: 0,
    scale: 1,
    ratio: 1,       // device pixels per surface pixel
    shown: null,    // the page's canvas
    context: null,  // its 2D context
    scratch: null,  // a rectangle of the picture on its way to a scaled canvas

    // Where the device pixels of surface column or row n begin: rounded alike for every
    // rectangle, so that neighbouring rectangles meet without a seam or an overlap.
    edge: function(n) {
      return Math.round(n * TraktoryCanvas.ratio);
    },

    paint: function(left, top, width, height) {
      var c = TraktoryCanvas;
      var bytes = new Uint8ClampedArray(HEAPU8.buffer, c.pixels, c.width * c.height * 4);
      var picture = new ImageData(bytes, c.width, c.height);
      if (c.ratio === 1) {
        c.context.putImageData(picture, 0, 0, left, top, width, height);
        return;
      }
      // Sized anew each time, so that it is never copied for having been drawn from.
      c.scratch.width = width;
      c.scratch.height = height;
      c.scratch.getContext('2d').putImageData(picture, -left, -top, left, top, width, height);
      var x = c.edge(left), y = c.edge(top);
      c.context.drawImage(c.scratch, 0, 0, width, height, x, y, c.edge(left + width) - x,
                          c.edge(top + height) - y);
    },

    // Sizes the backing store for the screen the page is on now, and again whenever that
    // changes.
    fit: function() {
      var c = TraktoryCanvas;
      var density = window.devicePixelRatio || 1;
      c.ratio = c.scale * density;
      c.shown.width = c.edge(c.width);
      c.shown.height = c.edge(c.height);
      // Opaque, and handed to the compositor as it is drawn (desynchronized) rather than in
      // the page's next rendering: on one thread with the program, rendering the page copied
      // the whole canvas every 16.7 ms in the middle of the race's pauses.
      c.context = c.shown.getContext('2d', {alpha: false, desynchronized: true});
      c.context.imageSmoothingEnabled = false;
      c.paint(0, 0, c.width, c.height);
      window.matchMedia('(resolution: ' + density + 'dppx)')
          .addEventListener('change', c.fit, {once: true});
    },
  },

  traktory_canvas_room: function(width, height) {
    var room = Module['canvasRoom'] ? Module['canvasRoom']()
                                    : {width: window.innerWidth, height: window.innerHeight};
    HEAP32[width >> 2] = room.width;
    HEAP32[height >> 2] = room.height;
  },

  traktory_canvas_open: function(pixels, width, height, scale, title) {
    var c = TraktoryCanvas;
    c.shown = Module['canvas'] || document.getElementById('surface');
    if (!c.shown) return false;
    document.title = UTF8ToString(title);
    c.pixels = pixels;
    c.width = width;
    c.height = height;
    c.scale = scale;
    c.scratch = document.createElement('canvas');
    c.shown.style.width = width * scale + 'px';
    c.shown.style.height = height * scale + 'px';
    c.fit();
    return true;
  },

  traktory_canvas_paint: function(left, top, width, height) {
    TraktoryCanvas.paint(left, top, width, height);
  },
};

autoAddDeps(TraktoryCanvasLibrary, '$TraktoryCanvas');
mergeInto(LibraryManager.library, TraktoryCanvasLibrary);
