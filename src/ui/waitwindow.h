#pragma once

#include "platform/clock.h"
#include "ui/childwindow.h"

namespace tarvello {

/// "Saving data please wait", with a growing row of dots. Open it bare at the top centre of the workspace.
class WaitWindow : public ChildWindow
{
    Q_OBJECT

public:
    explicit WaitWindow(Clock &clock);

private:
    Timer m_timer;
    int m_dots = 1;
};

} // namespace tarvello
