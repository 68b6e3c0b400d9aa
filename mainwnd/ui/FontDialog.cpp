/*
 * Font dialog on top of the shared table dialog for the KWFont command. For each record it shows
 * the effective name, size, style and colours. Its own row holds font, text colour and background
 * buttons, which ask the prompt service, and a fixed-pitch check box. Each change starts from the
 * selected record's effective values, replaces one part, and sends the whole set through Change as
 * one /ChangeWin line. The check box is brought in line with the selection by Reloaded, after each
 * reload and each selection change.
 */
#include "FontDialog.h"

#include "core/KWText.h"
#include "services/KWPrompt.h"
#include "services/KWQtText.h"
#include "services/KWStrDic.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>

namespace {

CKWFontTable& Table() { return CKWFontTable::Instance(); }

// Case-insensitive substring test, so "Bold Underline" has both words.
bool HasWord(const CKWStr& style, const char16_t* word) {
    const std::u16string lower = ToLowerAscii(style.View());
    return lower.find(ToLowerAscii(word)) != std::u16string::npos;
}

// Keeps the low 24 bits as six upper-case digits. For example, 0x12FF00AB gives "0xFF00AB".
CKWStr Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", value & 0xFFFFFFu);
    return CKWStr::FromUtf8(text);
}

} // namespace

CFontDialog::CFontDialog(QWidget* parent)
    : CCustomTableDialog(u"KWFont", u"Font_Dialog", {u"Font_Name", u"Font_Size", u"Font_Style", u"Font_Colours"},
                         {CKWStr(u"Font_Choose"), CKWStr(u"Font_Text_Colour"), CKWStr(u"Font_Background")}, parent) {
    // Own caption indexes follow the order of ownButtons passed to the base constructor.
    std::vector<CKWStr> buttons{OwnCaption(0), OwnCaption(1), OwnCaption(2)};
    for (CKWStr& caption : buttons)
        caption += u"..."; // each opens a chooser
    auto* row = new QHBoxLayout;
    auto* font = new QPushButton(ToQString(buttons[0]));
    auto* colour = new QPushButton(ToQString(buttons[1]));
    auto* background = new QPushButton(ToQString(buttons[2]));
    font->setObjectName(QStringLiteral("font"));
    colour->setObjectName(QStringLiteral("colour"));
    background->setObjectName(QStringLiteral("background"));
    m_fixedPitch = new QCheckBox(ToQString(CKWStrDic::Instance().Translate(u"Font_Fixed_Pitch")));
    m_fixedPitch->setObjectName(QStringLiteral("fixedPitch"));
    for (QWidget* widget : std::initializer_list<QWidget*>{font, colour, background, m_fixedPitch})
        row->addWidget(widget);
    row->addStretch();
    Body()->addLayout(row);

    connect(font, &QPushButton::clicked, this, [this] { ChooseFont(); });
    connect(colour, &QPushButton::clicked, this, [this] { ChooseColour(false); });
    connect(background, &QPushButton::clicked, this, [this] { ChooseColour(true); });
    // Stores "1" or "0" in the selected record's effective values and sends them all. With a
    // window row selected nothing is sent.
    connect(m_fixedPitch, &QCheckBox::clicked, this, [this](bool on) {
        if (std::optional<KWFontValues> values = Selected()) {
            values->fixedPitch = CKWStr(on ? u"1" : u"0");
            Change(*values);
        }
    });
    // A new current item refreshes the check box through Reloaded.
    connect(Items(), &QTreeWidget::currentItemChanged, this, [this] { Reloaded(); });
    // Reload is called here because the base constructor cannot reach Rows().
    Reload();
}

std::vector<CCustomTableDialog::Row> CFontDialog::Rows() const {
    std::vector<Row> rows;
    for (const KWFontRecord& record : Table().Records()) {
        const KWFontValues values = Table().Effective(record);
        CKWStr colours = values.color;
        // The colours column reads "<text> / <background>", for example "0x000000 / 0xFFFFFF". It
        // shows the text colour alone when there is no background.
        if (!values.background.IsEmpty()) {
            colours += u" / ";
            colours += values.background.View();
        }
        rows.push_back({record.window, record.windowCaption, record.name, record.caption, {values.name, values.size, values.style, colours}});
    }
    return rows;
}

void CFontDialog::Reloaded() {
    const std::optional<KWFontValues> values = Selected();
    // Disabled and unchecked while a window row or nothing is selected.
    m_fixedPitch->setEnabled(values.has_value());
    m_fixedPitch->setChecked(values && IsSwitchOn(values->fixedPitch.View()));
}

std::optional<KWFontValues> CFontDialog::Selected() const {
    const auto [window, name] = SelectedNames();
    // An empty name means a window row or no selection. A record the table no longer finds also
    // gives nullopt.
    const KWFontRecord* record = name.IsEmpty() ? nullptr : Table().Find(window.View(), name.View());
    return record != nullptr ? std::optional(Table().Effective(*record)) : std::nullopt;
}

// The line is "/ChangeWin,<window>,<name>,<values text>". A negative answer shows
// "Font_Not_Changed" and leaves the tree as it is. Success clears the message and reloads, keeping
// the selection.
bool CFontDialog::Change(const KWFontValues& values) {
    const auto [window, name] = SelectedNames();
    CKWStr arguments(u"/ChangeWin,");
    arguments += window.View();
    arguments += u",";
    arguments += name.View();
    arguments += u",";
    arguments += values.Text().View();
    CKWStr result;
    if (Send(arguments, &result) < 0) {
        ShowMessage(CKWStrDic::Instance().Translate(u"Font_Not_Changed"));
        return false;
    }
    ShowMessage({});
    Reload();
    return true;
}

bool CFontDialog::ChooseFont() {
    std::optional<KWFontValues> values = Selected();
    IKWPrompt* prompt = KWPrompt();
    if (!values || prompt == nullptr)
        return false;
    // The size is parsed as decimal; empty or non-numeric text starts the chooser at 10. Bold and
    // Underline are read from the style words.
    KWFontChoice initial{values->name, ParseWholeNumber(values->size.c_str(), 10, 10), HasWord(values->style, u"Bold"),
                         HasWord(values->style, u"Underline")};
    const std::optional<KWFontChoice> chosen = prompt->AskFont(CKWStrDic::Instance().Translate(u"Font_Dialog"), initial);
    if (!chosen)
        return false;
    values->name = chosen->name;
    values->size = CKWStr(chosen->size);
    // The style is rebuilt from the two choices only. For example, bold plus underline gives "Bold
    // Underline", and any other word in the old style is dropped.
    values->style.Clear();
    if (chosen->bold)
        values->style += u"Bold";
    if (chosen->underline)
        values->style += values->style.IsEmpty() ? u"Underline" : u" Underline";
    return Change(*values);
}

bool CFontDialog::ChooseColour(bool background) {
    std::optional<KWFontValues> values = Selected();
    IKWPrompt* prompt = KWPrompt();
    if (!values || prompt == nullptr)
        return false;
    CKWStr& field = background ? values->background : values->color;
    // Base 0 accepts "0x" hex or decimal, and text that is not a number starts the chooser at 0.
    const uint32_t initial = uint32_t(ParseWholeNumber(field.c_str(), 0, 0));
    const std::optional<uint32_t> chosen =
        prompt->AskColour(CKWStrDic::Instance().Translate(background ? u"Font_Background" : u"Font_Text_Colour"), initial);
    if (!chosen)
        return false;
    // Stored as six-digit hex whatever form the field had before.
    field = Hex(*chosen);
    return Change(*values);
}
