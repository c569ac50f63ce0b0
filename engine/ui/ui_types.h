#pragma once
// Registers the interface components with the type registry so scene files
// can name them: RectTransform, Canvas, RectMask, Button, Toggle,
// ToggleGroup, VerticalLayout, HorizontalLayout, GridLayout, LayoutElement,
// ContentSizeFitter, ScrollView, PagedScrollView, PerspectiveView. Safe to
// call more than once.

namespace engine {

void registerUiTypes();

}  // namespace engine
