// The canvas's side of graph/web/window.cpp. The picture is kept at the surface's own size
// in a canvas of its own; the page's <canvas id="surface"> shows it scaled, with a backing
// store of the screen's device pixels (devicePixelRatio), so that the pixels stay sharp on
// any screen and the picture can be shown again at any moment without the program.

var TraktoryCanvasLibrary = {
  $TraktoryCanvas: {
    picture: null,  // the surface's colours, one pixel each
    shown: null,    // the page's canvas
    width: 0,
    height: 0,
    scale: 1,
    ratio: 1,  // device pixels per surface pixel

    // Where the device pixels of surface column or row n begin: rounded alike for every
    // rectangle, so that neighbouring rectangles meet without a seam or an overlap.
    edge: function(n) {
      return Math.round(n * TraktoryCanvas.ratio);
    },

    show: function(left, top, width, height) {
      var c = TraktoryCanvas;
      var x = c.edge(left), y = c.edge(top);
      c.shown.getContext('2d').drawImage(c.picture, left, top, width, height, x, y,
                                         c.edge(left + width) - x, c.edge(top + height) - y);
    },

    // Sizes the backing store for the screen the page is on now, and again whenever the
    // page moves to a screen of another density or is zoomed.
    fit: function() {
      var c = TraktoryCanvas;
      var density = window.devicePixelRatio || 1;
      c.ratio = c.scale * density;
      c.shown.width = c.edge(c.width);
      c.shown.height = c.edge(c.height);
      c.shown.getContext('2d').imageSmoothingEnabled = false;
      c.show(0, 0, c.width, c.height);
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

  traktory_canvas_open: function(width, height, scale, title) {
    var c = TraktoryCanvas;
    c.shown = Module['canvas'] || document.getElementById('surface');
    if (!c.shown) return false;
    document.title = UTF8ToString(title);
    c.width = width;
    c.height = height;
    c.scale = scale;
    c.picture = document.createElement('canvas');
    c.picture.width = width;
    c.picture.height = height;
    var picture = c.picture.getContext('2d');
    picture.fillStyle = '#000';
    picture.fillRect(0, 0, width, height);
    c.shown.style.width = width * scale + 'px';
    c.shown.style.height = height * scale + 'px';
    c.fit();
    return true;
  },

  traktory_canvas_fill: function(left, top, width, height, red, green, blue) {
    var picture = TraktoryCanvas.picture.getContext('2d');
    picture.fillStyle = 'rgb(' + red + ',' + green + ',' + blue + ')';
    picture.fillRect(left, top, width, height);
    TraktoryCanvas.show(left, top, width, height);
  },

  traktory_canvas_paint: function(pixels, stride, rows, left, top, width, height) {
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, stride * rows * 4);
    TraktoryCanvas.picture.getContext('2d').putImageData(new ImageData(bytes, stride, rows), 0,
                                                         0, left, top, width, height);
    TraktoryCanvas.show(left, top, width, height);
  },
};

autoAddDeps(TraktoryCanvasLibrary, '$TraktoryCanvas');
mergeInto(LibraryManager.library, TraktoryCanvasLibrary);
