#include "scene/icon.h"

#include "graph/graph.h"
#include "graph/offscreen.h"
#include "scene/tractor.h"

namespace traktory {

// Sky above the track, the tractor on it and the finish strip, on 80 x 80 pixels.
Surface draw_icon() {
    constexpr int kSide = 80;
    init_offscreen_graph(kSide, kSide);
    SetFillStyle(kSolidFill, kBlue);
    Bar(0, 0, kSide - 1, 9);
    SetFillStyle(kSolidFill, kBrown);
    Bar(0, 10, kSide - 1, kSide - 1);
    SetFillStyle(kSolidFill, kWhite);
    Bar(kSide - 6, 10, kSide - 1, kSide - 1);
    draw_tractor(3, 8, kMagenta);
    return graph_surface();
}

}  // namespace traktory
