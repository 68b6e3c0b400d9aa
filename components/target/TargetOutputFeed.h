// CTargetOutputFeed: carries the board's serial output from the session to the studio. The lines go to
// the list window "TargetOutput" (conf/TargetOutput.xml) in batches, at most one every 50 ms however
// fast the board writes, and, when the studio runs out of sight (the console), to the command window
// as "Target Output: <line>". A line the board leaves open shows once the board has been quiet for
// 200 ms. Each session starts with an empty pane; what the user types in the pane, and /Input, goes to
// the board's input.
#pragma once

#include "components/target/session/TargetOutput.h"

#include <QTimer>

#include <string_view>

class CKWSock;

class CTargetOutputFeed {
public:
    static constexpr int kDeliveryMs = 50;
    static constexpr int kQuietMs = 200;

    explicit CTargetOutputFeed(CKWSock* sock);
    ~CTargetOutputFeed();
    CTargetOutputFeed(const CTargetOutputFeed&) = delete;
    CTargetOutputFeed& operator=(const CTargetOutputFeed&) = delete;

    const CTargetOutput& Output() const { return m_output; }
    // The kept lines and the pane emptied.
    void Clear();
    // The component leaves: nothing more is delivered.
    void Stop();
    // Text and a carriage return, as a terminal's Enter sends them, to the board; false with no board.
    bool Type(std::u16string_view text);

private:
    void Begin();
    void Take(std::string_view bytes);
    void Deliver();

    CKWSock* m_sock;
    CTargetOutput m_output;
    QTimer m_delivery;
    QTimer m_quiet;
};
