// A resize step of the label editor: the field changes by one pixel, its box is placed, the 40
// handles are placed around their boxes and dm.ini is written whole (76 keys, one read and one write
// of the file). Beside it in the same run: the same bytes written once with QSaveFile (the floor), and
// the 76 keys written one key at a time through modINI (each a read and a write of the whole file).
#include "documents/popDM.h"
#include "documents/popDMLabel.h"
#include "shell/Cp949.h"
#include "shell/modINI.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct Folder {
    Folder()
    {
        qputenv("VELQUEN_HOME", dir.path().toUtf8());
        dm = std::make_unique<popDM>();
    }
    QString ini() const { return dir.path() + "/dm.ini"; }
    QTemporaryDir dir;
    std::unique_ptr<popDM> dm;
};

Folder& Shared()
{
    static Folder f;
    return f;
}

QByteArray FileBytes()
{
    QFile f(Shared().ini());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// (section, key, value) of the file as it stands.
std::vector<modINI::IniEntry> FileEntries()
{
    std::vector<modINI::IniEntry> out;
    QString section;
    for (const QByteArray& raw : FileBytes().split('\n')) {
        const QString line = Cp949::Decode(raw).trimmed();
        if (line.startsWith('['))
            section = line.mid(1, line.indexOf(']') - 1);
        else if (line.contains('='))
            out.push_back({section, line.left(line.indexOf('=')), line.mid(line.indexOf('=') + 1)});
    }
    return out;
}

void BM_ResizeStep(benchmark::State& state)
{
    popDM& dm = *Shared().dm;
    popDMLabel& ed = *dm.label;
    float step = 15;
    for (auto _ : state) {
        ed.fields[DmLabel::Address].width += step;
        step = -step;
        ed.ApplyField(DmLabel::Address);
        dm.선택툴초기화();
    }
}
BENCHMARK(BM_ResizeStep);

void BM_SameBytesOnce(benchmark::State& state)
{
    const QByteArray bytes = FileBytes();
    const QString path = Shared().dir.path() + "/raw.ini";
    for (auto _ : state) {
        QSaveFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        benchmark::DoNotOptimize(f.commit());
    }
}
BENCHMARK(BM_SameBytesOnce);

void BM_KeyByKey(benchmark::State& state)
{
    const auto entries = FileEntries();
    const QString path = Shared().dir.path() + "/single.ini";
    for (auto _ : state)
        for (const auto& e : entries)
            modINI::WriteIniValue(e.section, e.key, e.value, path);
    state.counters["keys"] = double(entries.size());
}
BENCHMARK(BM_KeyByKey);

} // namespace
