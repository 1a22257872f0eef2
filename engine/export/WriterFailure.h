#pragma once

#include <QString>

// One failure a writer met while setting up or writing its file. A writer that has any of
// them has not produced a complete file.
struct WriterFailure {
    enum Stage {
        Open, // output format, streams or encoders could not be set up
        Header, // the file could not be created or its header written
        Encode, // an encoder refused a picture or sound
        Mux, // a packet could not be written to the file
        Trailer, // the file could not be finished
    };

    Stage stage = Open;
    QString message;
};
