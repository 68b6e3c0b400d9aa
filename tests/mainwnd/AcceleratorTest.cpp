// Accelerator tables on the offscreen platform: a key press inside a visible window with a table comes
// to that window as a command event; hidden windows, other keys and removed tables let it pass.
#include "mainwnd/KWAcceleratorTables.h"
#include "mainwnd/ui/AcceleratorFilter.h"
#include "services/KWHandleRegistry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <vector>

namespace {

class CommandWindow : public QWidget {
public:
    std::vector<int32_t> commands;

protected:
    bool event(QEvent* event) override {
        if (event->type() == CKWCommandEvent::EventType())
            commands.push_back(static_cast<CKWCommandEvent*>(event)->Id());
        return QWidget::event(event);
    }
};

TEST(Accelerators, KeysInsideTheWindowBecomeItsCommands) {
    int argc = 1;
    char name[] = "accelerator_test";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    CAcceleratorFilter filter;
    application.installEventFilter(&filter);
    CommandWindow window;
    auto* edit = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.show();
    edit->setFocus();
    QApplication::processEvents();
    const int32_t handle = CKWHandleRegistry::Instance().Register(&window);

    CKWAcceleratorTables::Instance().Set(handle, {CKWStr(u"100:Ctrl+K"), CKWStr(u"0x65:F5"), CKWStr(u"bad:Ctrl+J"),
                                                  CKWStr(u"7:Ctrl+FX")});
    ASSERT_EQ(CKWAcceleratorTables::Instance().Tables().size(), 1u);
    EXPECT_EQ(CKWAcceleratorTables::Instance().Tables()[0].entries.size(), 2u);
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(edit, &event);
        QApplication::processEvents();
    };
    press(Qt::Key_K, Qt::ControlModifier);
    press(Qt::Key_F5, Qt::NoModifier);
    press(Qt::Key_J, Qt::ControlModifier); // no entry: typed into the edit box's handling as usual
    EXPECT_EQ(window.commands, (std::vector<int32_t>{100, 0x65}));

    window.hide();
    press(Qt::Key_K, Qt::ControlModifier);
    window.show();
    CKWAcceleratorTables::Instance().Set(handle, {});
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(window.commands.size(), 2u);
    EXPECT_TRUE(CKWAcceleratorTables::Instance().Tables().empty());
}

} // namespace
