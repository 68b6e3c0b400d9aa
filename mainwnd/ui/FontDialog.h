// The font customisation dialog: the windows and their text areas with their fonts, the font chooser
// (name, size, bold, underline), the text and background colour choosers and the fixed-pitch flag of
// the selected area, and what every customisation dialog has (CCustomTableDialog).
#pragma once

#include "CustomTableDialog.h"

#include "mainwnd/KWFontTable.h"

#include <optional>

class QCheckBox;

class CFontDialog : public CCustomTableDialog {
public:
    explicit CFontDialog(QWidget* parent = nullptr);

    // The choosers for the selected area; false when nothing was chosen or the change was refused.
    bool ChooseFont();
    bool ChooseColour(bool background);
    QCheckBox* FixedPitch() const { return m_fixedPitch; }

protected:
    std::vector<Row> Rows() const override;
    void Reloaded() override;

private:
    std::optional<KWFontValues> Selected() const;
    bool Change(const KWFontValues& values);

    QCheckBox* m_fixedPitch = nullptr;
};
