// The tables of one level's games.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/balance/balance.h"

namespace balance {

namespace {

// Turns the finished games of one skill level into text on standard output, a summary first and
// then a table by wave. A single pass over the results gathers totals and lists of values, and the
// summary's medians, quartiles and extremes are read from those lists as quantiles. The games are
// then resampled many times to find how far chance alone could move each wave's loss rate. The
// table works the rates out again from the real games and sets those spreads beside them, so both
// passes must agree on what a rate is and which waves are compared.
constexpr int BootstrapDraws = 1000;

// The q-quantile of values (linear between neighbours).
double Quantile(std::vector<double> v, double q) {
    // No values give 0, so callers that must tell "none" from zero test for emptiness themselves.
    if (v.empty()) return 0;
    // The vector is a copy, so sorting it leaves the caller's order alone.
    std::sort(v.begin(), v.end());
    // The position counts from 0: with four values and q = 0.25 it is 0.75, three quarters of the
    // way from the smallest to the second.
    double at = q * (v.size() - 1);
    size_t lo = static_cast<size_t>(at);
    // For q = 1 or a single value there is no upper neighbour, so the last element stands in for
    // it.
    size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - lo);
}

std::string Clock(double seconds) {
    char text[32];
    // Rounding comes before the split into minutes, so 119.6 s prints as 2:00 and not 1:60.
    int s = static_cast<int>(std::lround(seconds));
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

}  // namespace

void PrintLevel(const Options& opt, const Skill& level, const std::vector<GameResult>& results) {
    std::vector<double> length, waves, scores, firstLoss;
    int capped = 0, maxWave = 0, middling = 0, neverLost = 0, splits = 0, pairs = 0;
    double playFrames = 0, crowded = 0;
    int most = 0, longestDrop = 0, bonusWaves = 0, bonusHits = 0, bonusFlyers = 0, perfects = 0,
        perfectGames = 0, wings = 0, wingsLost = 0;
    double wingFrames = 0;
    for (const GameResult& r : results) {
        double seconds = r.Frames * SecondsPerFrame;
        splits += r.Splits;
        playFrames += r.PlayFrames;
        crowded += r.Crowded;
        most = std::max(most, r.MostOnLine);
        longestDrop = std::max(longestDrop, r.LongestDrop);
        bonusWaves += r.BonusWaves;
        bonusHits += r.BonusHits;
        bonusFlyers += r.BonusFlyers;
        perfects += r.Perfects;
        // Adds at most one a game, while the count above takes every one.
        perfectGames += r.Perfects > 0;
        pairs += r.Pairs;
        wingFrames += r.WingFrames;
        wings += r.Wings;
        wingsLost += r.WingsLost;
        length.push_back(seconds);
        middling += seconds >= 180 && seconds <= 480;
        // a game that lost no ship in wave 1 counts as outliving it
        if (r.FirstLoss >= 0 && r.FirstLossWave == 1)
            firstLoss.push_back(r.FirstLoss * SecondsPerFrame);
        else if (r.FirstLoss < 0 || r.FirstLossWave > 1)
            firstLoss.push_back(1e6), ++neverLost;
        waves.push_back(r.Wave);
        scores.push_back(r.Score);
        capped += r.Capped;
        maxWave = std::max(maxWave, r.Wave);
    }
    std::printf("\n== %s: %zu games (seeds %d-%d), cap %s\n", level.Name.c_str(), results.size(),
                opt.Seed, opt.Seed + static_cast<int>(results.size()) - 1,
                Clock(opt.MaxFrames * SecondsPerFrame).c_str());
    std::printf("game length    median %s  quartiles %s-%s  range %s-%s  capped %d\n",
                Clock(Quantile(length, 0.5)).c_str(), Clock(Quantile(length, 0.25)).c_str(),
                Clock(Quantile(length, 0.75)).c_str(), Clock(Quantile(length, 0)).c_str(),
                Clock(Quantile(length, 1)).c_str(), capped);
    std::printf("games 3-8 min  %d of %zu\n", middling, results.size());
    auto lossText = [&](double q) -> std::string {
        double v = Quantile(firstLoss, q);
        // Games that outlived wave 1 were entered as 1e6 s so that they sort last. A median
        // halfway between 30 s and such an entry is about 500015, which also reads as "never".
        return v >= 1e5 ? "never" : std::to_string(std::lround(v)) + " s";
    };
    std::printf(
        "first ship lost in wave 1  median %s  quartiles %s-%s  (%d of %zu games lost none "
        "there)\n",
        lossText(0.5).c_str(), lossText(0.25).c_str(), lossText(0.75).c_str(), neverLost,
        results.size());
    std::printf("pair bonuses   %d in %d splits (%.1f %%)\n", pairs, splits,
                splits ? 100.0 * pairs / splits : 0.0);
    std::printf("bonus waves    %d: %.1f %% of %d flyers hit, %d PERFECT (in %d games)\n",
                bonusWaves, bonusFlyers ? 100.0 * bonusHits / bonusFlyers : 0.0, bonusFlyers,
                perfects, perfectGames);
    if (Sym.Wing >= 0)
        std::printf(
            "dual-ship time %.1f %% of frames in play; %d wings won, %d shot away (%.1f a "
            "game)\n",
            playFrames > 0 ? 100.0 * wingFrames / playFrames : 0.0, wings, wingsLost,
            results.empty() ? 0.0 : double(wings) / results.size());
    else
        std::printf("dual-ship time -  (the game has no second ship)\n");
    std::printf(
        "sprites a line over 8 in %.1f %% of frames in play (most %d); the console "
        "would hide one thing at most %d frames running\n",
        playFrames > 0 ? 100.0 * crowded / playFrames : 0.0, most, longestDrop);
    std::printf("waves reached  median %.1f  quartiles %.1f-%.1f  range %.0f-%d\n",
                Quantile(waves, 0.5), Quantile(waves, 0.25), Quantile(waves, 0.75),
                Quantile(waves, 0), maxWave);
    std::printf("score          median %.0f  quartiles %.0f-%.0f  max %.0f\n",
                Quantile(scores, 0.5), Quantile(scores, 0.25), Quantile(scores, 0.75),
                Quantile(scores, 1));
    // The spread of each wave's rate and of its step over the last ordinary
    // wave: the 5th and 95th percentiles over games drawn again with
    // replacement (a fixed generator, so a table prints the same every run).
    int top = std::min(maxWave, MaxWaves - 1);
    // Indexed by wave number from 1, so slot 0 stays empty.
    std::vector<std::vector<double>> drawnRate(top + 1), drawnStep(top + 1);
    uint32_t draw = 0x9E3779B9u;
    std::vector<double> frames(top + 1), deaths(top + 1);
    for (int b = 0; b < BootstrapDraws && !results.empty(); ++b) {
        std::fill(frames.begin(), frames.end(), 0.0);
        std::fill(deaths.begin(), deaths.end(), 0.0);
        for (size_t i = 0; i < results.size(); ++i) {
            draw = draw * 1664525u + 1013904223u;
            // The generator's upper 24 bits are scaled to an index below the number of games: with
            // 20 games, 8388608 (half of 2^24) picks game 10. The product needs 64 bits once there
            // are more than 256 games. Whole games are drawn, which keeps each one's waves
            // together.
            const GameResult& r = results[(uint64_t(draw >> 8) * results.size()) >> 24];
            for (int w = 1; w <= std::min(top, static_cast<int>(r.Wave)); ++w) {
                frames[w] += r.WaveFrames[w];
                deaths[w] += r.Deaths[w];
            }
        }
        double last = -1;
        for (int w = 1; w <= top; ++w) {
            bool bonus = false;
            // Judged over the real games, not the drawn ones, so each draw skips the same waves as
            // the table.
            for (const GameResult& r : results) bonus |= r.Wave >= w && r.Bonus[w] != 0;
            if (bonus) continue;
            // Deaths and time are pooled before dividing, so a game that spent longer in the wave
            // weighs more.
            double rate = frames[w] > 0 ? deaths[w] / (frames[w] / FramesPerMinute) : 0.0;
            drawnRate[w].push_back(rate);
            // A step needs a rate above zero to divide by, so this list can end up shorter than
            // the number of draws.
            if (last > 0) drawnStep[w].push_back(rate / last);
            if (frames[w] > 0) last = rate;
        }
    }
    auto spread = [](const std::vector<double>& v, const char* format) -> std::string {
        // With under half the draws usable, the column stays blank.
        if (v.size() < BootstrapDraws / 2) return "";
        char text[48];
        std::snprintf(text, sizeof text, format, Quantile(v, 0.05), Quantile(v, 0.95));
        return text;
    };
    std::printf(
        "wave  games  time/wave s (median)  4 left->end s (median, n)  ships lost/min  (5-95 %%)   "
        "lost  x last  (5-95 %%)\n");
    double lastRate = -1;
    for (int w = 1; w <= top; ++w) {
        std::vector<double> times, four;
        // These sums hide the resampling vectors of the same names.
        double frames = 0, deaths = 0;
        int games = 0;
        bool bonus = false;
        for (const GameResult& r : results) {
            if (r.Wave < w) continue;
            ++games;
            bonus |= r.Bonus[w] != 0;
            // Unlike the median time below, the rate also takes in the wave a game ended in, with
            // the ships lost there.
            frames += r.WaveFrames[w];
            deaths += r.Deaths[w];
            // a wave counts whole only when the game went on past it
            if (r.Wave > w) times.push_back(r.WaveFrames[w] * SecondsPerFrame);
            if (r.FourLeft[w] >= 0) four.push_back(r.FourLeft[w] * SecondsPerFrame);
        }
        char t[32] = "-", f[32] = "-";
        if (!times.empty()) std::snprintf(t, sizeof t, "%.1f", Quantile(times, 0.5));
        if (!four.empty())
            std::snprintf(f, sizeof f, "%.1f (%zu)", Quantile(four, 0.5), four.size());
        double rate = frames > 0 ? deaths / (frames / FramesPerMinute) : 0.0;
        // the step from the last ordinary wave (a bonus wave aside)
        char step[32] = "";
        // Fewer than five games give no step. From 0.40 to 0.70 prints 1.75 with the mark, from
        // 0.40 to 0.50 prints 1.25 without.
        if (!bonus && lastRate > 0 && games >= 5)
            std::snprintf(step, sizeof step, "%6.2f%s", rate / lastRate,
                          rate > 1.5 * lastRate ? " !" : "  ");
        std::string rateSpread = bonus ? "" : spread(drawnRate[w], "%.2f-%.2f");
        std::string stepSpread = step[0] ? spread(drawnStep[w], "%.2f-%.2f") : "";
        std::printf("%4d%s %6d  %20s  %25s  %13.2f  %-11s %5.0f  %-8s  %s\n", w, bonus ? "b" : " ",
                    games, t, f, rate, rateSpread.c_str(), deaths, step, stepSpread.c_str());
        // If wave 3 is a bonus wave, wave 4 is compared with wave 2.
        if (!bonus) lastRate = rate;
    }
    if (opt.List)
        for (const GameResult& r : results)
            std::printf("game seed=%d length=%s wave=%d score=%d%s\n", r.Seed,
                        Clock(r.Frames * SecondsPerFrame).c_str(), r.Wave, r.Score,
                        r.Capped ? " capped" : "");
}

}  // namespace balance
