#pragma once
// The About box's layout (res/AboutBox.xrc) names its controls by these
// numbers; the box, its tests and the layout file share them.
namespace quillmere::about {

// The layout's own name, also the number of its help topic.
inline constexpr int Layout = 100;

enum Control {
  OkButton = 1,
};

}  // namespace quillmere::about
