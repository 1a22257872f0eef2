#pragma once

#include <QProcess>
#include <QStringList>

// The project's ffmpeg program fed through its standard input: raw pictures or samples go in,
// an encoded file comes out.
class FfmpegPipe
{
public:
    explicit FfmpegPipe(const QString& program)
        : m_program(program)
    {
    }
    // A pipe given up half-way ends its program, leaving no stray encoder behind.
    ~FfmpegPipe();

    // Starts ffmpeg with "-y -v error" and `arguments`, which name "-" as their input.
    bool start(const QStringList& arguments, QString* error);
    bool write(const char* data, qint64 size, QString* error);
    // Closes the input and waits for the program; false with its error output when it failed.
    bool finish(QString* error);

private:
    QString m_program;
    QProcess m_process;
};
