#pragma once

#include <QWidget>

namespace vandrel {

// A placeholder for an empty panel: its text centred, in the empty-panel text style.
class AppEmptyPanel : public QWidget {
public:
    explicit AppEmptyPanel(QString text, QWidget* parent = nullptr);
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace vandrel
