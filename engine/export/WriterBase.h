#pragma once

#include <QObject>

#include <memory>

#include "readers/ReaderInfo.h"

class Frame;
class ReaderBase;

// The abstract base of the engine's output writers. `info` describes the file to be written
// with the same record a reader fills, so the two copy into each other field by field.
class WriterBase : public QObject
{
    Q_OBJECT
public:
    WriterBase();
    // Owners delete writers through this base.
    ~WriterBase() override;

    virtual bool IsOpen() = 0;
    // One picture and the sound that belongs to it; either may be null.
    virtual void WriteFrame(std::shared_ptr<Frame> video, std::shared_ptr<Frame> audio) = 0;
    // The reader's frames start..last inclusive.
    virtual void WriteFrame(ReaderBase* reader, qint64 start, qint64 last) = 0;
    virtual void Open() = 0;

    // Takes every field of the reader's information, strings included.
    void CopyReaderInfo(ReaderBase* reader);
    // Prints the writer information to standard output. Leaves the stream in fixed notation
    // with two decimals and textual booleans.
    void DisplayInfo();

    ReaderInfo info;
};
