#include "zyv-lib/net/url/zyv-site-suffix.h"

#include "zyv-lib/net/url/zyv-url-text.h"
#include "zyv-lib/portable/coll/zyv-map.h"
#include "zyv-lib/windows/ZyvLocks.h"

#include <algorithm>
#include <memory>

namespace {

struct SuffixRow {
    const wchar_t* topLevel;
    const wchar_t* secondLevels; // between spaces; two labels with their dot may stand for one
};

constexpr SuffixRow kSuffixRows[] = {
    {L"com", L"eu au br cn de gb hu no ru sa se uk us uy za"},
    {L"net", L"gb se uk"},
    {L"org", L"eu"},
    {L"int", L"eu"},
    {L"uk", L"ltd me plc"},
    {L"ca", L"gc ab bc mb nb nf nl ns nt nu on pe qc sk yk"},
    {L"fr", L"tm asso nom prd presse"},
    {L"se", L"tm pp parti press"},
    {L"jp", L"ad ed gr lg"},
    {L"tw", L"idv game ebiz club"},
    {L"kr", L"pe re hs ms es sc kg seoul busan daegu incheon gwangju daejeon ulsan gyeonggi gangwon "
            L"chungbuk chungnam jeonbuk jeonnam gyeongbuk gyeongnam jeju"},
    {L"ru", L"sp pp nsc mhost caravan narod spb msk adygeya bashkiria ulan-ude buryatia dagestan nalchik "
            L"kalmykia kchr karelia ptz komi mari-el joshkar-ola mari mordovia yakutia vladikavkaz kazan "
            L"tatarstan tuva udmurtia izhevsk udm khakassia grozny chuvashia altai kuban krasnoyarsk "
            L"marine vladivostok stavropol stv khabarovsk khv amur arkhangelsk astrakhan belgorod bryansk "
            L"vladimir volgograd tsaritsyn vologda voronezh vrn cbg ivanovo irkutsk koenig kaluga "
            L"kamchatka kemerovo kirov vyatka kostroma kurgan kursk lipetsk magadan mosreg murmansk nnov "
            L"nov nsk novosibirsk omsk orenburg oryol penza perm pskov rnd ryazan samara saratov sakhalin "
            L"yuzhno-sakhalinsk yekaterinburg e-burg smolensk tambov tver tomsk tsk tom tula tyumen "
            L"simbirsk chelyabinsk chel chita yaroslavl bir jar palana dudinka surgut chukotka yamal "
            L"amursk baikal cmw fareast jamal kms k-uralsk kustanai kuzbass magnitka mytis nakhodka nkz "
            L"norilsk snz oskol pyatigorsk rubtsovsk syzran tagil vdonsk zgrad"},
    {L"in", L"firm gen ind res ernet"},
};

// These count under every two-letter country label.
constexpr std::wstring_view kGenericLabels[] = {L"co",   L"ac",  L"go",  L"or",   L"ne",
                                                L"com",  L"edu", L"gov", L"gouv", L"gob",
                                                L"info", L"int", L"mil", L"net",  L"org"};

class CZyvSiteSuffixTable {
public:
    // Filled by the first call, under the table's lock, and only read from then on; freed at unload.
    static const CZyvSiteSuffixTable& Get() {
        CZyvStaticCritSecLock lock(s_lock);
        if (!s_table)
            s_table.reset(new CZyvSiteSuffixTable);
        return *s_table;
    }

    bool Holds(const CZyvString& topLevel, const CZyvString& secondLevel) const {
        const auto* row = m_rows.Lookup(topLevel);
        return row && row->value.Lookup(secondLevel);
    }

private:
    using LabelSet = CZyvMap<CZyvString, bool>;

    CZyvSiteSuffixTable() {
        for (const SuffixRow& row : kSuffixRows) {
            LabelSet labels;
            std::wstring_view rest = row.secondLevels;
            do
                labels.SetAt(ZyvTakeUntil(rest, L" "), true);
            while (ZyvTakePrefix(rest, L" "));
            m_rows.SetAt(row.topLevel, std::move(labels));
        }
    }

    // Made at load, so that two first calls at once meet on it.
    static inline CZyvStaticCritSec s_lock;
    static inline std::unique_ptr<const CZyvSiteSuffixTable> s_table;

    CZyvMap<CZyvString, LabelSet> m_rows;
};

// The last dot before the position, or -1.
int DotBefore(const CZyvString& domain, int position) {
    return domain.Left(std::max(position, 0)).ReverseFind(L'.');
}

bool IsGenericCountrySuffix(const CZyvString& topLevel, const CZyvString& secondLevel) {
    return topLevel.GetLength() == 2 &&
           (topLevel == L"us" || std::ranges::count(kGenericLabels, secondLevel.View()) > 0);
}

} // namespace

CZyvString ZyvGetPublicSuffix(const CZyvString& domain) {
    const int lastDot = domain.ReverseFind(L'.');
    if (lastDot < 0)
        return {};
    const int secondDot = DotBefore(domain, lastDot);
    const int thirdDot = DotBefore(domain, secondDot);
    const CZyvString topLevel = domain.Mid(lastDot + 1);
    const auto labelsFrom = [&](int dot) { return domain.Mid(dot + 1, lastDot - dot - 1); };

    const CZyvSiteSuffixTable& table = CZyvSiteSuffixTable::Get();
    if (secondDot >= 0 && table.Holds(topLevel, labelsFrom(secondDot)))
        return domain.Mid(secondDot);
    if (thirdDot >= 0 && table.Holds(topLevel, labelsFrom(thirdDot)))
        return domain.Mid(thirdDot);
    if (secondDot >= 0 && IsGenericCountrySuffix(topLevel, labelsFrom(secondDot)))
        return domain.Mid(secondDot);
    return domain.Mid(lastDot);
}
