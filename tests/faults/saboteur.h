#pragma once

#include <QString>

namespace tarvello::test {

enum class Mishap {
    DiskFull,     ///< from then on nothing can be created or made longer
    NoPermission, ///< for one operation
    ShortWrite,   ///< half of it is written, and the rest refused
    Kill,
    ReadOnlyDisk, ///< from then on nothing can be changed, nor opened to be written
};

/// While it lives, it counts the file operations under a folder and spoils one. It does so from its own
/// definitions of the C library's functions, which the database engine and the plugin call as well.
class Saboteur
{
public:
    enum class Operation { Read, OpenToWrite, Change, Create, Overwrite, Extend };

    /// `turn` counts, from 1, the operations that the mishap can befall. With 0 it only counts.
    Saboteur(const QString &folder, Mishap mishap, int turn);
    ~Saboteur();
    Q_DISABLE_COPY_MOVE(Saboteur)

    int count() const { return m_count; }

    /// The path of the operation that was spoiled; empty when its turn has not come.
    const std::string &victim() const { return m_victim; }

    /// The errno with which the operation is to fail, or 0. May lower the `size` of a write.
    int judge(Operation operation, const std::string &path, size_t *size);

private:
    bool canBefall(Operation operation) const;

    std::string m_folder;
    Mishap m_mishap;
    int m_turn;
    int m_count = 0;
    std::string m_victim;
};

} // namespace tarvello::test
