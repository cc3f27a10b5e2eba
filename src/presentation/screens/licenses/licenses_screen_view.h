#pragma once

#include "core/modules/sviper_widget.h"
#include "core/observable_core.h"
#include "presentation/screens/licenses/licenses_screen_presenter.h"

#include <QPointer>
#include <QVariantAnimation>

#include <memory>

namespace vandrel {

class ScaffoldDialog;

// Two pages side by side, the first or the second in view; a change slides between them. The first
// page lives as long as the pager (its scroll position stays); the second can be replaced.
class LicensesPager : public QWidget {
public:
    static constexpr int kSlideMs = 300;

    explicit LicensesPager(QWidget* first, QWidget* parent = nullptr);

    void setSecond(QWidget* second);
    QWidget* first() const { return first_; }
    QWidget* second() const { return second_; }
    // Slides to the page (0 or 1); without animation it jumps there.
    void showPage(int page, bool animate = true);
    int page() const { return page_; }
    // 0 with the first page in view, 1 with the second.
    double position() const { return position_; }
    bool isSliding() const { return slide_.state() == QAbstractAnimation::Running; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QPointer<QWidget> first_;
    QPointer<QWidget> second_;
    int page_ = 0;
    double position_ = 0;
    QVariantAnimation slide_;
};

// The Licenses dialog: the package list, and the chosen package's texts on a second page.
class LicensesScreenView : public SviperView<LicensesScreenPresenter> {
public:
    static constexpr double kWidth = 600;
    static constexpr int kVerticalInset = 40;

    LicensesPager* pager() const { return pager_; }
    // The package the details page shows (it keeps it while sliding back to the list).
    std::optional<int> shownPackage() const { return shownPackage_; }

    // As high as the window lets it be.
    QSize sizeHint() const override { return {static_cast<int>(kWidth), QWIDGETSIZE_MAX}; }

protected:
    void init() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<QWidget> buildDialog(QWidget* context);
    QWidget* buildPackageList(QWidget* context);
    QWidget* buildDetails(QWidget* context, int package);
    void onSelectedPackageChanged(const std::optional<int>& package);
    void fitHeight();

    QPointer<ScaffoldDialog> dialog_;
    QPointer<LicensesPager> pager_;
    std::optional<int> shownPackage_;
    ScopedSubscription selection_;
};

} // namespace vandrel
