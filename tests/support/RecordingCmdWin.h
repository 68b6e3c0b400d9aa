// A command window for tests: the pane's lines kept as "<type> <text>", the input line a text.
#pragma once

#include "cmdwin/CmdWinCtrl.h"
#include "core/KWStr.h"

#include <string>
#include <vector>

class CRecordingCmdWin : public CCmdWinCtrlState {
public:
    std::vector<std::u16string> lines;
    int repaints = 0;
    int beeps = 0;

    void AppendText(const CKWStr& text) override {
        if (lines.empty())
            lines.push_back(u"L ");
        lines.back() += text.View();
    }
    void Clear() override { lines.clear(); }
    int32_t GetDisplayLineCount() const override { return int32_t(lines.size()); }
    void Beep() override { ++beeps; }
    // The lines recorded since the last call.
    std::vector<std::u16string> Take() { return std::exchange(lines, {}); }

protected:
    void AddPaneLine(const char16_t* type, const CKWStr& text) override {
        lines.push_back(std::u16string(type) + u" " + text.Text());
    }
    void Repaint() override { ++repaints; }
};
