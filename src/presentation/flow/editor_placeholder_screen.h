#pragma once

#include "core/modules/sviper_widget.h"

namespace vandrel {

// The editor's route shows this empty screen module until the editor itself is built.
class EditorPlaceholderPresenter : public SviperPresenter<SviperConfiguration<>> {
public:
    using SviperPresenter::SviperPresenter;
};

class EditorPlaceholderView : public SviperView<EditorPlaceholderPresenter> {};

class EditorPlaceholderScreen : public SviperPage<EditorPlaceholderPresenter> {
public:
    EditorPlaceholderScreen() : SviperPage(QStringLiteral("EditorScreen")) {}

protected:
    std::unique_ptr<SviperViewBase> buildView() override { return std::make_unique<EditorPlaceholderView>(); }
};

} // namespace vandrel
