#pragma once

// What the editor's benchmarks share: the editor screen as they run it and a picture with detail.
#include "core/views/inherited_value.h"
#include "presentation/screens/editor/editor_screen.h"
#include "presentation/screens/editor/editor_screen_interactor.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace vandrel::bench {

// A picture with colour and detail, so that coding it costs what a screenshot does: a gradient
// under `marks` small bars of many colours.
inline QImage detailedPicture(QSize size, int marks)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 60, 90));
    gradient.setColorAt(1, QColor(220, 200, 160));
    painter.fillRect(picture.rect(), gradient);
    for (int i = 0; i < marks; ++i)
        painter.fillRect((i * 97) % std::max(1, size.width() - 40), (i * 61) % std::max(1, size.height() - 20), 40, 12,
                         QColor::fromHsv(i % 360, 120, 200));
    painter.end();
    return picture;
}

// The editor's own outside world, but for the database write of a saved document: that runs on the
// database thread, and the UI thread's share of a save (the document text) is made before it.
class EditorBenchInteractor : public EditorScreenInteractor {
public:
    using EditorScreenInteractor::EditorScreenInteractor;
    ThreadReply<bool> saveScreenshotData(ScreenshotItemPtr item, std::optional<std::string> data) override
    {
        item->setData(std::move(data));
        return ThreadReply<bool>::completed(true);
    }
};

class EditorBenchScreen : public EditorScreen {
protected:
    std::shared_ptr<IEditorScreenInteractor> buildInteractor(QWidget* context) override
    {
        return std::make_shared<EditorBenchInteractor>(get<IAppConfiguration>(context));
    }
};

} // namespace vandrel::bench
