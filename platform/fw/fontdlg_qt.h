// The Qt side of the font dialog: the dialog widget that ChooseFont shows in the program. Its
// controls drive the same choice state as a script does; tests build it and work its controls
// without running it.
#pragma once

#include "platform/fw/fontdlg.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;

namespace fw {

struct FontDialogState;

class FontDialogWidget : public QDialog {
public:
    // Preset from the set-up as ChooseFont presets it.
    explicit FontDialogWidget(const CHOOSEFONT& cf, QWidget* parent = nullptr);
    ~FontDialogWidget() override;

    // Writes the choice into the set-up, as ChooseFont does on OK.
    void answer(CHOOSEFONT& cf) const;

    QComboBox* face() const { return face_; }
    QComboBox* style() const { return style_; }
    QComboBox* size() const { return size_; }
    QCheckBox* underline() const { return underline_; }  // null without CF_EFFECTS
    QCheckBox* strikeOut() const { return strikeOut_; }  // null without CF_EFFECTS
    QComboBox* colour() const { return colour_; }        // null without CF_EFFECTS
    QLabel* sample() const { return sample_; }

private:
    void refresh();
    std::unique_ptr<FontDialogState> st_;
    QComboBox* face_ = nullptr;
    QComboBox* style_ = nullptr;
    QComboBox* size_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QCheckBox* strikeOut_ = nullptr;
    QComboBox* colour_ = nullptr;
    QLabel* sample_ = nullptr;
};

}  // namespace fw
