/*
 * Decides which entries of an FFmpeg codec option dictionary apply to one stream, and what a
 * stream specifier matches. check_stream_specifier looks at the specifier's first character and
 * hands the rest to a matcher for stream type, program or metadata. Each matcher returns 1, 0 or
 * AVERROR(EINVAL). select_stream_codec_options walks every entry and checks any ":specifier"
 * suffix with check_stream_specifier. It keeps a name only when a codec option class knows it
 * under the direction and media-type flags. The direction is read from the format context:
 * encoding when it has an output format.
 */
#include "readers/StreamCodecOptions.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

namespace {

// Reads a number at `text` as strtol in base 0 does. Returns the first character after it, or
// null when there is no number or it does not fit.
const char* readNumber(const char* text, long* value)
{
    char* end = nullptr;
    // strtol sets errno only on failure and never clears it, so a stale ERANGE from earlier code
    // would otherwise reject a valid number.
    errno = 0;
    *value = std::strtol(text, &end, 0);
    // No digits consumed (e.g. "x") leaves end at text; base 0 also reads "0x10" as 16 and "010"
    // as 8.
    if (end == text || errno == ERANGE)
        return nullptr;
    return end;
}

// A number that makes up the whole rest of the specifier.
bool readWholeNumber(const char* text, long* value)
{
    const char* end = readNumber(text, value);
    // "3" passes; "3x" fails because end stops at 'x'.
    return end && *end == '\0';
}

bool typeOfLetter(char letter, AVMediaType* type)
{
    switch (letter) {
    case 'v':
        *type = AVMEDIA_TYPE_VIDEO;
        return true;
    case 'a':
        *type = AVMEDIA_TYPE_AUDIO;
        return true;
    case 's':
        *type = AVMEDIA_TYPE_SUBTITLE;
        return true;
    case 'd':
        *type = AVMEDIA_TYPE_DATA;
        return true;
    case 't':
        *type = AVMEDIA_TYPE_ATTACHMENT;
        return true;
    default:
        return false;
    }
}

int matchType(const AVFormatContext* context, const AVStream* stream, AVMediaType type, const char* rest)
{
    // A bare type letter such as "v" matches every stream of that type.
    if (*rest == '\0')
        return stream->codecpar->codec_type == type ? 1 : 0;
    long wanted = 0;
    // The form is checked before the stream's type, so "vx" or "v:" is reported invalid for
    // streams of every type.
    if (*rest != ':' || !readWholeNumber(rest + 1, &wanted))
        return AVERROR(EINVAL);
    if (stream->codecpar->codec_type != type)
        return 0;
    long position = 0;
    // Counts the same-type streams before this one in the context's order. With streams [audio,
    // video, video], the last stream and "v:1" meet position 1 and match.
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* candidate = context->streams[i];
        if (candidate == stream)
            return position == wanted ? 1 : 0;
        if (candidate->codecpar->codec_type == type)
            ++position;
    }
    // A stream absent from the context matches nothing.
    return 0;
}

int matchProgram(const AVFormatContext* context, const AVStream* stream, const char* rest)
{
    long programId = 0;
    const char* end = readNumber(rest, &programId);
    // After the id only ":N" or the end is accepted.
    if (!end)
        return AVERROR(EINVAL);
    bool byPosition = false;
    long position = 0;
    if (*end == ':') {
        if (!readWholeNumber(end + 1, &position))
            return AVERROR(EINVAL);
        byPosition = true;
    } else if (*end != '\0') {
        return AVERROR(EINVAL);
    }

    // Every program carrying the id is checked, and a listing in any of them matches.
    for (unsigned p = 0; p < context->nb_programs; ++p) {
        const AVProgram* program = context->programs[p];
        if (program->id != programId)
            continue;
        if (byPosition) {
            // Negative or too-large positions fail before stream_index is read.
            if (position >= 0 && static_cast<unsigned long>(position) < program->nb_stream_indexes
                && program->stream_index[position] == static_cast<unsigned>(stream->index))
                return 1;
            continue;
        }
        for (unsigned s = 0; s < program->nb_stream_indexes; ++s) {
            if (program->stream_index[s] == static_cast<unsigned>(stream->index))
                return 1;
        }
    }
    return 0;
}

int matchMetadata(const AVStream* stream, const char* rest)
{
    const char* colon = std::strchr(rest, ':');
    // The key ends at the first colon and the value may hold more colons: "language:eng" gives key
    // "language" and value "eng".
    const std::string key = colon ? std::string(rest, colon) : std::string(rest);
    if (key.empty())
        return AVERROR(EINVAL);
    const AVDictionaryEntry* entry = av_dict_get(stream->metadata, key.c_str(), nullptr, 0);
    if (!entry)
        return 0;
    // Without a value, the key being present is enough; a value must equal the entry's exactly.
    return !colon || std::strcmp(entry->value, colon + 1) == 0 ? 1 : 0;
}

bool isUsable(const AVStream* stream)
{
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->codec_id == AV_CODEC_ID_NONE)
        return false;
    // Audio and video also need their basic format known; other types need only a codec id.
    switch (parameters->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
        return parameters->sample_rate > 0 && parameters->ch_layout.nb_channels > 0
               && parameters->format != AV_SAMPLE_FMT_NONE;
    case AVMEDIA_TYPE_VIDEO:
        return parameters->width > 0 && parameters->height > 0 && parameters->format != AV_PIX_FMT_NONE;
    default:
        return true;
    }
}

bool hasOption(const AVClass* optionClass, const char* name, int flags)
{
    // AV_OPT_SEARCH_FAKE_OBJ searches the class without an allocated context; the option must
    // carry every flag in `flags`.
    return av_opt_find(&optionClass, name, nullptr, flags, AV_OPT_SEARCH_FAKE_OBJ) != nullptr;
}

} // namespace

int check_stream_specifier(const AVFormatContext* context, const AVStream* stream, const char* specifier)
{
    long number = 0;
    AVMediaType type = AVMEDIA_TYPE_UNKNOWN;
    // A leading digit makes the whole specifier a stream index.
    if (std::isdigit(static_cast<unsigned char>(specifier[0]))) {
        if (!readWholeNumber(specifier, &number))
            return AVERROR(EINVAL);
        return stream->index == number ? 1 : 0;
    }
    if (typeOfLetter(specifier[0], &type))
        return matchType(context, stream, type, specifier + 1);
    // "p" without ':' falls through to invalid, as does "i", "m", or "u" followed by more text.
    if (specifier[0] == 'p' && specifier[1] == ':')
        return matchProgram(context, stream, specifier + 2);
    if (specifier[0] == 'i' && specifier[1] == ':') {
        if (!readWholeNumber(specifier + 2, &number))
            return AVERROR(EINVAL);
        return stream->id == number ? 1 : 0;
    }
    if (specifier[0] == 'm' && specifier[1] == ':')
        return matchMetadata(stream, specifier + 2);
    if (specifier[0] == 'u' && specifier[1] == '\0')
        return isUsable(stream) ? 1 : 0;
    return AVERROR(EINVAL);
}

AVDictionary* select_stream_codec_options(AVDictionary* options, AVCodecID codec_id, AVFormatContext* context,
                                          AVStream* stream)
{
    if (!options || !context || !stream)
        return nullptr;

    // An output format marks a muxing context, so encoder options and the encoder are looked up.
    const bool encoding = context->oformat != nullptr;
    int flags = encoding ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM;
    char typeLetter = 0;
    switch (stream->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        typeLetter = 'v';
        flags |= AV_OPT_FLAG_VIDEO_PARAM;
        break;
    case AVMEDIA_TYPE_AUDIO:
        typeLetter = 'a';
        flags |= AV_OPT_FLAG_AUDIO_PARAM;
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        typeLetter = 's';
        flags |= AV_OPT_FLAG_SUBTITLE_PARAM;
        break;
    default:
        break;
    }
    // The codec may be unknown (null); then every name is kept unchecked.
    const AVCodec* codec = encoding ? avcodec_find_encoder(codec_id) : avcodec_find_decoder(codec_id);
    const AVClass* genericClass = avcodec_get_class();

    AVDictionary* selected = nullptr;
    const AVDictionaryEntry* entry = nullptr;
    // An empty key with AV_DICT_IGNORE_SUFFIX visits every entry.
    while ((entry = av_dict_get(options, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        std::string name = entry->key;
        const std::string::size_type colon = name.find(':');
        if (colon != std::string::npos) {
            // Points into the entry's own key, so it stays valid after `name` is cut.
            const char* specifier = entry->key + colon + 1;
            const int match = check_stream_specifier(context, stream, specifier);
            if (match < 0) {
                qInfo() << "Invalid stream specifier:" << specifier;
                // One bad specifier discards everything selected so far.
                av_dict_free(&selected);
                return nullptr;
            }
            if (match == 0)
                continue;
            // Only the first colon splits, so "threads:v:0" leaves "threads" and checks "v:0".
            name.resize(colon);
        }

        if (hasOption(genericClass, name.c_str(), flags) || !codec
            || (codec->priv_class && hasOption(codec->priv_class, name.c_str(), flags))) {
            av_dict_set(&selected, name.c_str(), entry->value, 0);
        } else if (typeLetter && !name.empty() && name[0] == typeLetter
                   && hasOption(genericClass, name.c_str() + 1, flags)) {
            av_dict_set(&selected, name.c_str() + 1, entry->value, 0);
        }
    }
    return selected;
}
