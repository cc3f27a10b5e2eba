#include "presentation/widgets/window_header_bar.h"

#include "presentation/widgets/app_button.h"
#include "presentation/widgets/app_vector.h"
#include "presentation/widgets/window_actions_access.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace vandrel {

namespace {

const Color kIconGrey = Color::fromArgb32(0xFF808080);
const Color kCloseRed = Color::fromArgb32(0xFFC42B1C);

// Square window buttons with grey icons that turn white when hovered; the close button alone turns
// red (lighter while pressed). The icon has no pressed colour of its own: a press on the minimise or
// maximise button changes nothing the button animates, so its pressed state lasts until a later
// animation, long after the pointer has left.
AppButtonIconTheme windowButtonTheme(bool close)
{
    AppButtonIconTheme theme;
    theme.radius = 0.0;
    theme.borderWidth = 0.0;
    theme.iconColor.base = kIconGrey;
    theme.iconColor.hovered = Color::white();
    theme.backgroundColor.base = Color::transparent();
    if (close) {
        theme.backgroundColor.hovered = kCloseRed;
        theme.backgroundColor.pressed = lerpColor(kCloseRed, Color::white(), 0.2);
    } else {
        theme.backgroundColor.hovered = Color::transparent();
        theme.backgroundColor.pressed = Color::transparent();
    }
    return theme;
}

AppButtonIcon* windowButton(AppVectorAsset icon, bool close)
{
    auto* button = new AppButtonIcon(icon, WindowHeaderBar::kButtonWidth, WindowHeaderBar::kHeight);
    button->setIconTheme(windowButtonTheme(close));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

WindowHeaderBar::WindowHeaderBar(QWidget* headerContent, QWidget* parent)
    : QWidget(parent), row_(new QHBoxLayout(this)), spacer_(new QWidget),
      logo_(new AppVector(AppVectorAsset::logo, std::nullopt, 16, 16)),
      minimize_(windowButton(AppVectorAsset::minimize, false)),
      maximize_(windowButton(AppVectorAsset::maximize, false)), close_(windowButton(AppVectorAsset::close, true))
{
    setFixedHeight(kHeight);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    spacer_->setFixedWidth(0);
    row_->addWidget(spacer_);
    auto* logoBox = new QWidget;
    auto* logoLayout = new QHBoxLayout(logoBox);
    logoLayout->setContentsMargins(11, 0, 11, 0);
    logoLayout->addWidget(logo_, 0, Qt::AlignCenter);
    logoBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    row_->addWidget(logoBox);
    if (headerContent)
        row_->addWidget(headerContent, 1);
    else
        row_->addStretch(1);
    row_->addWidget(minimize_);
    row_->addWidget(maximize_);
    row_->addWidget(close_);
    minimize_->setOnPressed([this] { WindowActionsAccess(this).minimize(); });
    maximize_->setOnPressed([this] {
        if (maximized_)
            WindowActionsAccess(this).unmaximize();
        else
            WindowActionsAccess(this).maximize(false);
    });
    close_->setOnPressed([this] { WindowActionsAccess(this).hide(); });
    followMaximized(this, [this](bool maximized) { setMaximized(maximized); });
}

WindowHeaderBar::~WindowHeaderBar() = default;

void WindowHeaderBar::setMaximized(bool maximized)
{
    maximized_ = maximized;
    spacer_->setFixedWidth(maximized ? kMaximizedInset : 0);
    maximize_->setIcon(maximized ? AppVectorAsset::unmaximize : AppVectorAsset::maximize);
}

void WindowHeaderBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_ = event->position();
}

void WindowHeaderBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_ || dragging_)
        return;
    if ((event->position() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // The system takes over the move from here on, once per drag.
    dragging_ = true;
    WindowActionsAccess(this).dragStart();
}

void WindowHeaderBar::mouseReleaseEvent(QMouseEvent*)
{
    pressedAt_.reset();
    dragging_ = false;
}

} // namespace vandrel
