#pragma once

#include <QDialog>
#include <QPointer>

#include <concepts>
#include <optional>

namespace tarvello {

/// A dialog that is shown modally, made on the heap, and deleted when this goes. A window may be deleted
/// while one of its dialogs shows, and takes the dialog along: a dialog on the stack would then be freed
/// twice.
template<typename Dialog>
class ModalDialog
{
public:
    template<typename... Arguments>
    explicit ModalDialog(Arguments &&...arguments)
        : m_dialog(new Dialog(std::forward<Arguments>(arguments)...))
    {
        static_assert(std::derived_from<Dialog, QDialog>);
    }

    ~ModalDialog() { delete m_dialog.data(); }

    Q_DISABLE_COPY_MOVE(ModalDialog)

    /// Shows it until it is left, and returns its result. None when it went meanwhile with the window that it
    /// belongs to: the caller may then be part of that window, and must leave it alone.
    std::optional<int> exec()
    {
        const int result = m_dialog->exec();
        return m_dialog ? std::optional(result) : std::nullopt;
    }

    /// Valid until exec() has returned none.
    Dialog *operator->() const { return m_dialog.data(); }
    Dialog &operator*() const { return *m_dialog; }

private:
    QPointer<Dialog> m_dialog;
};

} // namespace tarvello
