#pragma once

#include <QTemporaryDir>

// Points HOME and the XDG folders at a temporary tree for the life of the object, so a
// benchmark that loads or saves settings, logs or catalogues never touches the user's files.
// Create it before the Q(Core)Application.
class BenchHome
{
public:
    BenchHome();
    bool isValid() const { return m_root.isValid(); }

private:
    QTemporaryDir m_root;
};
