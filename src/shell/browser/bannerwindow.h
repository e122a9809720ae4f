#pragma once

#include "platform/hosts.h"
#include "ui/workspace.h"

namespace tarvello {

/// The maker's banner page, over the whole workspace. It has no frame, so only the program can close it.
class BannerWindow : public ChildWindow
{
    Q_OBJECT

public:
    static BannerWindow *open(Workspace &workspace, const Hosts &hosts);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BannerWindow(Workspace &workspace, const Hosts &hosts);
    void coverWorkspace();

    Workspace &m_workspace;
};

} // namespace tarvello
