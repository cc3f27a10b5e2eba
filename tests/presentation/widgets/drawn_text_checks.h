#pragma once

class QWidget;

namespace vandrel::test {

// Every text the widget and the widgets in it draw shows whole: none cut short with an ellipsis,
// none running out of the widget that draws it. The widget draws at least one text.
void expectTextsWhole(QWidget* widget);

} // namespace vandrel::test
