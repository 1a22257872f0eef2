/*
 * Copies a reader's description into info and prints info as a fixed text report on standard
 * output.
 */
#include "export/WriterBase.h"

#include <iomanip>
#include <iostream>

#include "readers/ReaderBase.h"

namespace {

const char* const kSeparator = "----------------------------";

std::ostream& operator<<(std::ostream& out, const Fraction& value)
{
    return out << value.ToDouble() << " (" << value.num << "/" << value.den << ")";
}

} // namespace

WriterBase::WriterBase() = default;

WriterBase::~WriterBase() = default;

void WriterBase::CopyReaderInfo(ReaderBase* reader)
{
    // A null reader leaves info unchanged.
    if (reader)
        info = reader->info;
}

void WriterBase::DisplayInfo()
{
    std::ostream& out = std::cout;
    // Every double printed after this has two decimals, including duration, fps ratios and file
    // size.
    out << std::fixed << std::setprecision(2) << std::boolalpha;
    out << kSeparator << std::endl;
    out << "----- File Information -----" << std::endl;
    out << kSeparator << std::endl;
    out << "--> Has Video: " << info.has_video << std::endl;
    out << "--> Has Audio: " << info.has_audio << std::endl;
    out << "--> Has Single Image: " << info.has_single_image << std::endl;
    out << "--> Duration: " << info.duration << " Seconds" << std::endl;
    // Bytes are divided by 1024 twice, so 5,242,880 prints as 5.00.
    out << "--> File Size: " << static_cast<double>(info.file_size) / 1024 / 1024 << " MB" << std::endl;
    out << kSeparator << std::endl;
    out << "----- Video Attributes -----" << std::endl;
    out << kSeparator << std::endl;
    out << "--> Width: " << info.width << std::endl;
    out << "--> Height: " << info.height << std::endl;
    out << "--> Pixel Format: " << info.pixel_format << std::endl;
    out << "--> Frames Per Second: " << info.fps << std::endl;
    // Bit rates are divided by 1000, not 1024 as the file size is.
    out << "--> Video Bit Rate: " << info.video_bit_rate / 1000 << " kb/s" << std::endl;
    out << "--> Pixel Ratio: " << info.pixel_ratio << std::endl;
    out << "--> Display Aspect Ratio: " << info.display_ratio << std::endl;
    out << "--> Video Codec: " << info.video_codec_name << std::endl;
    out << "--> Video Length: " << info.video_length << " Frames" << std::endl;
    out << "--> Video Stream Index: " << info.video_stream_index << std::endl;
    out << "--> Video Timebase: " << info.video_timebase << std::endl;
    out << "--> Interlaced: " << info.interlaced << std::endl;
    out << "--> Interlaced: Top Field First: " << info.top_field_first << std::endl;
    out << kSeparator << std::endl;
    out << "----- Audio Attributes -----" << std::endl;
    out << kSeparator << std::endl;
    out << "--> Audio Codec: " << info.audio_codec_name << std::endl;
    out << "--> Audio Bit Rate: " << info.audio_bit_rate / 1000 << " kb/s" << std::endl;
    out << "--> Sample Rate: " << info.sample_rate << " Hz" << std::endl;
    out << "--> # of Channels: " << info.channels << std::endl;
    // The cast prints the layout as one number.
    out << "--> Channel Layout: " << static_cast<uint64_t>(info.channel_layout) << std::endl;
    out << "--> Audio Stream Index: " << info.audio_stream_index << std::endl;
    out << "--> Audio Timebase: " << info.audio_timebase << std::endl;
    out << kSeparator << std::endl;
}
