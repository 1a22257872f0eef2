/*
 * Holds the process-wide effect catalogue and the empty program table behind one lazily created
 * instance. The constructor fills the catalogue once from three static tables, one per effect
 * kind, and tags each record with its kind; later code only reads it. The program table starts
 * empty and is filled by the hidden widgets as they build programs. editorOnlyFilterIds repeats
 * ids that also appear at the end of the filter table, so the two lists must change together.
 */
#include "render/OvGlobalContext.h"

#include <mutex>

// Set only inside instance()'s call_once and never reset.
OvGlobalContext* OvGlobalContext::m_pInstance = nullptr;

namespace {

// One catalogue entry as written in the tables below: the lookup id, the program name and, for
// motions only, a direction name (empty otherwise).
struct CatalogueRow {
    const char* id;
    const char* effectName;
    const char* motionName;
};

// The Motion program takes its direction from the id's last three digits.
const CatalogueRow kMotions[] = {
    {"Motion050", "Motion", "Panupleft"},    {"Motion051", "Motion", "Panup"},
    {"Motion052", "Motion", "Panupright"},   {"Motion053", "Motion", "Pandownleft"},
    {"Motion054", "Motion", "Pandown"},      {"Motion055", "Motion", "Pandownright"},
    {"Motion057", "Motion", "Panright"},     {"Motion061", "Motion", "Panleft"},
    {"Motion063", "Motion", "Zoomincenter"}, {"Motion071", "Motion", "Zoomoutcenter"},
};

// Transitions carry no direction name; each row only pairs an id with the program the pass draws.
const CatalogueRow kTransitions[] = {
    {"Trans013", "CrossZoom", ""},
    {"Trans019", "Fadegrayscale", ""},
    {"Trans020", "ButterFlyWaveScrawler", ""},
    {"Trans021", "ColourDistance", ""},
    {"Trans022", "CrazyParammetricFun", ""},
    {"Trans023", "Cube", ""},
    {"Trans024", "Dispersionblur", ""},
    {"Trans026", "Evaporate1", ""},
    {"Trans027", "Evaporate2", ""},
    {"Trans029", "Heart", ""},
    {"Trans031", "Morph", ""},
    {"Trans034", "PageCurl", ""},
    {"Trans035", "Pinwheel", ""},
    {"Trans036", "PolkaDot", ""},
    {"Trans037", "Ripper", ""},
    {"Trans038", "Star", ""},
    {"Trans039", "Swap", ""},
    {"Trans040", "Swirl", ""},
    {"Trans042", "Undulating", ""},
    {"Trans044", "Flyeye", ""},
    {"Trans046", "DoorWay", ""},
    {"Trans056", "Pixelate", ""},
    {"Trans058", "Roll_anti_clockwise", ""},
    {"Trans059", "Roll_clockwise", ""},
    {"Trans065", "Row_split_2", ""},
    {"Trans071", "Sweep_anti_clockwise", ""},
    {"Trans072", "Sweep_clockwise", ""},
    {"Trans073", "Twrl", ""},
    {"Trans074", "Wave", ""},
    {"Trans081", "Round_zoom_in", ""},
    {"Trans082", "Round_zoom_out", ""},
    {"Trans083", "Zoom", ""},
};

// Filters, like transitions, leave the direction name empty.
const CatalogueRow kFilters[] = {
    {"Filter004", "Aibao", ""},
    {"Filter018", "BW_Noise", ""},
    {"Filter025", "FuzzyImg", ""},
    {"Filter035", "Oldvideo", ""},
    {"Filter037", "Rainbow1", ""},
    {"Filter038", "Rainbow2", ""},
    {"Filter046", "VCRdistortion", ""},
    {"Filter051", "WS_OLD_PHOTO", ""},
    {"Filter053", "ChromaticAberration", ""},
    {"Filter056", "Fisheye", ""},
    {"Filter059", "Kaleidoscope", ""},
    {"Filter064", "Ribbon", ""},
    {"Filter068", "Water", ""},
    {"Filter073", "Flushed", ""},
    {"Filter080", "Vintage", ""},
    {"Filter082", "1977", ""},
    {"Filter083", "Aegean", ""},
    {"Filter084", "Amaro", ""},
    {"Filter085", "Brannan", ""},
    {"Filter086", "Earlybird", ""},
    {"Filter088", "Hefe", ""},
    {"Filter090", "Hudson", ""},
    {"Filter091", "InkWell", ""},
    {"Filter092", "Lomo", ""},
    {"Filter093", "LordKelvin", ""},
    {"Filter094", "Nashville", ""},
    {"Filter097", "Sierra", ""},
    {"Filter099", "Sunrise", ""},
    {"Filter100", "SunSet", ""},
    {"Filter101", "Sutro", ""},
    {"Filter102", "Toaster", ""},
    {"Filter103", "Valencia", ""},
    {"Filter104", "Walden", ""},
    {"Filter105", "XproII", ""},
    {"Filter109", "Vivid", ""},
    {"Filter110", "Canvas", ""},
    {"Filter112", "Classic", ""},
    {"Filter113", "ColorSketch", ""},
    {"Filter115", "Shadow", ""},
    {"Filter116", "Sharp", ""},
    {"Filter118", "Textile", ""},
    {"Filter119", "Wash", ""},
    {"Filter121", "BrightLights", ""},
    {"Filter122", "Metropolis", ""},
    {"Filter123", "September", ""},
    // The video editor's effect presets; the library's filter catalogue leaves them out.
    {"Filter010", "BlackWhite", ""},
    {"Filter027", "Glow", ""},
    {"Filter052", "MotionBlur", ""},
    {"Filter076", "Haze", ""},
    {"Filter114", "Embossment", ""},
    {"Filter117", "Sketch", ""},
};

// Copies each row of a table into the catalogue under its id, with the table's effect kind.
// QMap::insert replaces an existing key, so a repeated id keeps the row that comes last; the three
// tables use distinct id prefixes, so no table overwrites another.
template <size_t N>
void insertRows(QMap<QString, STEffectsInfo>& catalogue, const CatalogueRow (&rows)[N], int type)
{
    for (const CatalogueRow& row : rows) {
        STEffectsInfo info;
        info.type = type;
        info.effectName = QString::fromLatin1(row.effectName);
        info.motionName = QString::fromLatin1(row.motionName);
        catalogue.insert(QString::fromLatin1(row.id), info);
    }
}

} // namespace

// call_once makes the creation happen on exactly one thread, and every other first caller waits
// until it has finished, so no caller sees a half-built catalogue.
OvGlobalContext* OvGlobalContext::instance()
{
    // The first callers may be a render thread and the GUI thread at the same moment. A
    // constructor that throws leaves the flag unset, so the next call tries again.
    static std::once_flag created;
    std::call_once(created, [] { m_pInstance = new OvGlobalContext; });
    return m_pInstance;
}

// A function-local static, built on first use and shared by every caller; its ids are the last six
// rows of the filter table.
const QStringList& OvGlobalContext::editorOnlyFilterIds()
{
    static const QStringList ids = {QStringLiteral("Filter010"), QStringLiteral("Filter027"), QStringLiteral("Filter052"),
                                    QStringLiteral("Filter076"), QStringLiteral("Filter114"), QStringLiteral("Filter117")};
    return ids;
}

// Fills the catalogue in table order: motions, then transitions, then filters.
OvGlobalContext::OvGlobalContext()
    : QObject(nullptr)
    , QGLFunctions()
{
    insertRows(m_mapeffectsinfo, kMotions, STEffectsInfo::Motion);
    insertRows(m_mapeffectsinfo, kTransitions, STEffectsInfo::Transition);
    insertRows(m_mapeffectsinfo, kFilters, STEffectsInfo::Filter);
}

// Only empties the two maps; it makes no GL call, so programs named in the table are not deleted
// here.
OvGlobalContext::~OvGlobalContext()
{
    m_mapfraginfo.clear();
    m_mapeffectsinfo.clear();
}
