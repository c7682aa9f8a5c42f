// The canvas's side of graph/web/window.cpp. The picture is the program's: RGBA bytes in
// its memory. The page's <canvas id="surface"> shows it with a backing store of the screen's
// device pixels (devicePixelRatio), so that the pixels stay sharp on any screen: at its own
// size each surface pixel as a block, scaled here; larger or smaller, as the program
// resampled it, one byte quad a device pixel. The page says how large it shows the picture
// (Module.fitPicture, given the picture's own size in CSS pixels, returns the size it lays
// the canvas out at) and calls Module.refitPicture whenever that may have changed; the
// picture is shown again when the page moves to a screen of another density or is zoomed.
//
// Nothing ever draws from the canvas itself: a canvas that has been drawn from is copied
// whole by the next write into it, which would cost more than the picture's changes.

var TraktoryCanvasLibrary = {
  $TraktoryCanvas__deps: ['$callUserCallback'],
  $TraktoryCanvas: {
    pixels: 0,  // where the bytes shown are
    width: 0,   // their size in pixels
    height: 0,
    picture: null,  // an ImageData over them, until the memory grows or they move
    soon: false,    // while the changes wait to be painted as the program yields
    surface: {width: 0, height: 0},
    scale: 1,
    ratio: 1,         // device pixels per pixel of the bytes
    shown: null,      // the page's canvas
    screen: null,     // the query that tells when the screen's density changes
    context: null,    // its 2D context
    scratch: null,    // a rectangle of the picture on its way to a scaled canvas
    cssSize: null,    // the size the page lays the canvas out at
    open: false,      // while the program's window is there to refit

    // Where the device pixels of column or row n begin: rounded alike for every rectangle,
    // so that neighbouring rectangles meet without a seam or an overlap.
    edge: function(n) {
      return Math.round(n * TraktoryCanvas.ratio);
    },

    paint: function(left, top, width, height) {
      var c = TraktoryCanvas;
      // Grown, the memory is a new buffer and the old one, that the ImageData is over, empty.
      if (!c.picture || c.picture.data.buffer !== HEAPU8.buffer) {
        var bytes = new Uint8ClampedArray(HEAPU8.buffer, c.pixels, c.width * c.height * 4);
        c.picture = new ImageData(bytes, c.width, c.height);
      }
      var picture = c.picture;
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

    // The size the page shows the picture at, in CSS pixels, laid out anew.
    layOut: function() {
      var c = TraktoryCanvas;
      var own = {width: c.surface.width * c.scale, height: c.surface.height * c.scale,
                 scale: c.scale};
      var size = Module['fitPicture'] ? Module['fitPicture'](own) : own;
      c.shown.style.width = size.width + 'px';
      c.shown.style.height = size.height + 'px';
      c.cssSize = size;
      return size;
    },

    // Has the program convert the picture for the size and the screen it is shown on now.
    refit: function() {
      var c = TraktoryCanvas;
      c.layOut();
      // Once the program has ended, the browser scales the last picture.
      if (!c.open) return;
      callUserCallback(function() {
        _traktory_canvas_refit();
      });
    },

    // Refits whenever the screen's density changes, until the program ends.
    watchDensity: function() {
      var c = TraktoryCanvas;
      c.screen = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      c.screen.addEventListener('change', c.densityChanged, {once: true});
    },
    densityChanged: function() {
      TraktoryCanvas.refit();
      TraktoryCanvas.watchDensity();
    },
  },

  traktory_canvas_room: function(width, height) {
    var room = Module['canvasRoom'] ? Module['canvasRoom']()
                                    : {width: window.innerWidth, height: window.innerHeight};
    HEAP32[width >> 2] = room.width;
    HEAP32[height >> 2] = room.height;
  },

  traktory_canvas_open: function(width, height, scale, title) {
    var c = TraktoryCanvas;
    c.shown = Module['canvas'] || document.getElementById('surface');
    if (!c.shown) return false;
    document.title = 'traktory: ' + UTF8ToString(title);
    c.surface = {width: width, height: height};
    c.scale = scale;
    c.cssSize = null;
    c.scratch = document.createElement('canvas');
    c.open = true;
    Module['refitPicture'] = c.refit;
    c.watchDensity();
    // The page may start the program again on the same canvas: nothing of the page's holds
    // on to this run once it has ended.
    addOnExit(function() {
      c.screen.removeEventListener('change', c.densityChanged);
    });
    return true;
  },

  // Resampled to the device pixels the page shows the picture in, where it shows the
  // picture at another size than its own.
  traktory_canvas_shown_size: function(width, height) {
    var c = TraktoryCanvas;
    var size = c.cssSize || c.layOut();
    var density = window.devicePixelRatio || 1;
    var other = size.width !== c.surface.width * c.scale ||
                size.height !== c.surface.height * c.scale;
    HEAP32[width >> 2] = other ? Math.max(1, Math.round(size.width * density)) : 0;
    HEAP32[height >> 2] = other ? Math.max(1, Math.round(size.height * density)) : 0;
  },

  traktory_canvas_show: function(pixels, width, height, resampled) {
    var c = TraktoryCanvas;
    c.pixels = pixels;
    c.width = width;
    c.height = height;
    c.picture = null;
    c.ratio = resampled ? 1 : c.scale * (window.devicePixelRatio || 1);
    c.shown.width = c.edge(width);
    c.shown.height = c.edge(height);
    // Opaque, and handed to the compositor as it is drawn (desynchronized) rather than in
    // the page's next rendering: on one thread with the program, rendering the page copied
    // the whole canvas every 16.7 ms in the middle of the race's pauses.
    c.context = c.shown.getContext('2d', {alpha: false, desynchronized: true});
    if (c.context) c.context.imageSmoothingEnabled = false;
  },

  traktory_canvas_paint: function(left, top, width, height) {
    TraktoryCanvas.paint(left, top, width, height);
  },

  // A microtask runs once the program has yielded, its stack unwound to the browser's, and
  // before the browser runs anything else: after the timer of the pause it yields for has
  // been set, before any event, timer or rendering of the page.
  traktory_canvas_paint_soon__deps: ['$callUserCallback'],
  traktory_canvas_paint_soon: function() {
    var c = TraktoryCanvas;
    if (c.soon) return;
    c.soon = true;
    queueMicrotask(function() {
      c.soon = false;
      // Once the program's window is gone, it has painted what was left.
      if (!c.open) return;
      callUserCallback(function() {
        _traktory_canvas_paint_changes();
      });
    });
  },

  traktory_canvas_describe: function(label, news) {
    if (Module['describePicture'])
      Module['describePicture'](UTF8ToString(label), UTF8ToString(news));
  },

  traktory_canvas_close: function() {
    TraktoryCanvas.open = false;
  },
};

autoAddDeps(TraktoryCanvasLibrary, '$TraktoryCanvas');
mergeInto(LibraryManager.library, TraktoryCanvasLibrary);
