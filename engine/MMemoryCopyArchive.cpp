#include "engine/MMemoryCopyArchive.h"

#include "collect/FMemoryStream.h"
#include "transport/TSignatureTrack.h"
#include "transport/TTempoTrack.h"
#include "transport/TTimeDomain.h"

MMemoryCopyArchive::TrackTable::~TrackTable() {
    for (auto& [tempoTrack, signatureTrack] : entries) {
        tempoTrack->release();
        signatureTrack->release();
    }
}

std::int32_t MMemoryCopyArchive::TrackTable::add(TTempoTrack* tempoTrack, TSignatureTrack* signatureTrack) {
    tempoTrack->retain();
    signatureTrack->retain();
    entries.emplace_back(tempoTrack, signatureTrack);
    return static_cast<std::int32_t>(entries.size() - 1);
}

bool MMemoryCopyArchive::TrackTable::find(std::int32_t index, TTempoTrack*& tempoTrack,
                                          TSignatureTrack*& signatureTrack) const {
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) return false;
    tempoTrack = entries[static_cast<std::size_t>(index)].first;
    signatureTrack = entries[static_cast<std::size_t>(index)].second;
    return true;
}

MMemoryCopyArchive::SharedTable::~SharedTable() {
    for (CmObject* object : entries) object->release();
}

std::int64_t MMemoryCopyArchive::SharedTable::add(CmObject* object) {
    object->retain();
    entries.push_back(object);
    return static_cast<std::int64_t>(entries.size() - 1);
}

CmObject* MMemoryCopyArchive::SharedTable::find(std::int64_t index) const {
    if (index < 0 || static_cast<std::uint64_t>(index) >= entries.size()) return nullptr;
    return entries[static_cast<std::size_t>(index)];
}

MMemoryCopyArchive::MMemoryCopyArchive(FMemoryStream* stream)
    : FStreamArchive(stream, true), tracks(std::make_shared<TrackTable>()), shared(std::make_shared<SharedTable>()) {
}

MMemoryCopyArchive::MMemoryCopyArchive(FMemoryStream* stream, const MMemoryCopyArchive& writer)
    : FStreamArchive(stream, false), tracks(writer.tracks), shared(writer.shared) {
}

bool MMemoryCopyArchive::writeSharedReference(CmObject* object) {
    return getStream()->writeInt64(object ? shared->add(object) : -1);
}

CmObject* MMemoryCopyArchive::readSharedReference() {
    std::int64_t index = -1;
    if (!getStream()->readInt64(index)) return nullptr;
    return shared->find(index);
}

bool MMemoryCopyArchive::writeDomain(const TTimeDomain& domain) {
    FStream* out = getStream();
    if (!out->writeInt32(domain.getKind())) return false;
    if (!domain.isMusical()) return out->writeDouble(1.0 / domain.getFactor());
    return out->writeInt32(tracks->add(domain.getTempoTrack(), domain.getSignatureTrack()));
}

bool MMemoryCopyArchive::readDomain(TTimeDomain& domain) {
    FStream* in = getStream();
    std::int32_t kind = 0;
    if (!in->readInt32(kind)) return false;
    if (kind != TTimeDomain::musical) {
        double reciprocal = 0.0;
        return in->readDouble(reciprocal) && domain.setKind(kind, reciprocal);
    }
    std::int32_t index = -1;
    TTempoTrack* tempoTrack = nullptr;
    TSignatureTrack* signatureTrack = nullptr;
    if (!in->readInt32(index) || !tracks->find(index, tempoTrack, signatureTrack)) return false;
    domain.setMusical(tempoTrack, signatureTrack);
    return true;
}
