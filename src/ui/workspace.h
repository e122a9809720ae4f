#pragma once

#include "ui/childwindow.h"

#include <QMdiArea>

namespace tarvello {

/// The inside of the main window, where the child windows live.
class Workspace : public QMdiArea
{
    Q_OBJECT

public:
    enum class Placement { TopLeft, TopCentre };
    enum class Frame { Dialog, Bare };
    enum class CloseResult { Closed, Closing, Refused };

    Workspace();

    /// Takes the window over and shows it in front.
    void open(ChildWindow *window, Placement placement = Placement::TopLeft, Frame frame = Frame::Dialog);
    void bringToFront(ChildWindow *window);

    /// In the order in which they were opened.
    const QList<ChildWindow *> &windows() const { return m_windows; }

    /// The first open window of a class; null when there is none.
    template<typename Window>
    Window *find() const
    {
        for (ChildWindow *window : m_windows) {
            if (auto *match = qobject_cast<Window *>(window))
                return match;
        }
        return nullptr;
    }

    /// Brings the one window of a class forward, after opening what `make` returns if there is none.
    template<std::invocable Make>
    auto showSingle(Make make, Placement placement = Placement::TopLeft)
    {
        auto *window = find<std::remove_pointer_t<decltype(make())>>();
        if (window)
            bringToFront(window);
        else
            open(window = make(), placement);
        return window;
    }

    /// Asks every window but `spared` to close, also after one has refused. Closing means that none refused,
    /// but some have work to wind down; windowsChanged() tells when they go.
    CloseResult closeAll(const ChildWindow *spared = nullptr);

signals:
    void windowsChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void centre(QWidget *frame) const;

    /// Deletes the frame of a window that has closed. Its own dialogs go with it, and whoever waits for one
    /// learns that the window has gone. While another dialog or a message shows, the window stays until that
    /// has gone: the code that waits for the answer may be the window's.
    static void discard(QWidget *frame);

    QList<ChildWindow *> m_windows;
    QList<ChildWindow *> m_centred; ///< these stay in the middle when the workspace changes size
};

} // namespace tarvello
