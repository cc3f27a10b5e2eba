#pragma once

#include <QString>
#include <QStringList>

namespace vandrel {

// The folders of a path that do not exist yet, noted before a step makes them, so that they can be
// taken away again when the step fails or leaves them unused: a program that cannot go on leaves
// the disk as it found it.
class MissingFolders {
public:
    explicit MissingFolders(const QString& folder);

    // What exists nearest on the way: the folder itself, the one above the highest missing one, or a
    // file that stands where a folder should be.
    const QString& nearestExisting() const { return nearestExisting_; }
    // Removes the noted folders, the deepest first, as long as they are empty.
    void removeEmpty() const;

private:
    // The deepest first; none when the folder exists.
    QStringList folders_;
    QString nearestExisting_;
};

} // namespace vandrel
