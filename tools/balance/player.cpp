// The scripted player: what it sees of the game a reaction delay ago, the
// threats it believes are coming, where it aims and where it goes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hardware/nes_hardware.h"
#include "platform/double.h"
#include "tools/balance/balance.h"

namespace balance {

bool LogDeaths = false;
float WanderScale = 1;

namespace {

constexpr int RingSize = 64;  // frames of RAM kept: the longest delay and the look-back

// --- Random numbers (xorshift64*) ---------------------------------------------------

struct Rng {
    uint64_t State;
    uint32_t Next() {
        State ^= State >> 12;
        State ^= State << 25;
        State ^= State >> 27;
        return static_cast<uint32_t>((State * 0x2545F4914F6CDD1Dull) >> 32);
    }
    int Range(int low, int high) { return low + static_cast<int>(Next() % (high - low + 1)); }
    bool Chance(double p) { return Next() < p * 4294967296.0; }
    // about normal, mean 0 and deviation 1 (the sum of four uniforms)
    float Normal() {
        float sum = 0;
        for (int i = 0; i < 4; ++i) sum += static_cast<float>(Next()) / 4294967296.0f;
        return (sum - 2.0f) * 1.7320508f;
    }
};

struct Threat {
    float X, Y, Vx, Vy;  // position now (as the player believes it) and velocity a frame
    bool Bomb;
    bool Homing;  // a diver that steers at the ship (anticipation only)
    float Angle;  // its heading, 256 to a turn, 64 = down
    float Speed;  // 1: two pixels a frame, a diver's and a shard's
};

struct Player {
    Skill Level;
    int Delay;  // frames
    Rng R;
    int32_t Frame;  // frames recorded
    int Target;
    int TargetJitter;
    bool FireHeld;
    int LastDir;
    // sloppy
    int LateUntil, LateExtra;
    int FirePauseUntil;
    int OverSteerLeft;
    // wander: where the ship is steered drifts from where the player means
    float Wander, WanderStep;
    // and each object's x is misjudged by its own error, drawn when first seen
    float JudgeSigma;
    float BombError[64], EnemyError[64];
    uint8_t BombSeenY[64], EnemySeenState[64], EnemySeenGroup[64];
    int PairWith;  // the partner of a shard seen shot, -1 none
    bool Wing;     // the second ship flies beside the ship: it is kept out of harm too
};
Player P;
uint8_t Ring[RingSize][2048];  // the RAM after each of the last frames

// How far ahead the player looks for hits: with anticipation it sees the
// threats' flight; without, it watches longer for anything coming down.
constexpr int PlanFrames = 30;
constexpr int PlanFramesBlind = 45;
int Horizon;  // this game's
constexpr int MaxThreats = 96;
Threat Threats[MaxThreats];
Threat Plan[MaxThreats];  // the threats as one plan moves them
int ThreatCount;

const uint8_t* Seen(int framesAgo) {
    int32_t at = std::max<int32_t>(0, P.Frame - 1 - framesAgo);
    return Ring[at % RingSize];
}

bool Shootable(const uint8_t* ram, int e) {
    int s = ram[Sym.EnState + e];
    if (s != Sym.EnEnter && s != Sym.EnHome && s != Sym.EnForm && s != Sym.EnDive &&
        s != Sym.EnBonus && s != Sym.EnShard)
        return false;
    int y = ram[Sym.EnY + e];
    return y >= Sym.FieldTop && y < Sym.ShipY - 12;
}

// The velocity of enemy e between two views, a frame; zero when it changed state.
void EnemyVelocity(const uint8_t* now, const uint8_t* before, int frames, int e, float* vx,
                   float* vy) {
    *vx = *vy = 0;
    if (now[Sym.EnState + e] != before[Sym.EnState + e]) return;
    int dx = static_cast<int8_t>(now[Sym.EnX + e] - before[Sym.EnX + e]);
    int dy = static_cast<int8_t>(now[Sym.EnY + e] - before[Sym.EnY + e]);
    if (std::abs(dx) > 4 * frames || std::abs(dy) > 4 * frames) return;
    *vx = static_cast<float>(dx) / frames;
    *vy = static_cast<float>(dy) / frames;
}

// A diver's flight: two pixels a frame along one of 32 headings; while it heads
// downwards it turns a step a frame toward the ship, within 45 degrees of down.
constexpr int HomingMin = 32, HomingMax = 96;
float HeadingX[32], HeadingY[32];
float HomingTurn = 1;  // steps a frame: none in the gentle waves, half in the next

void StepDiver(Threat* t, int shipX) {
    if (t->Homing && t->Angle >= HomingMin && t->Angle <= HomingMax) {
        if (shipX + 4 >= t->X)
            t->Angle = std::max<float>(HomingMin, t->Angle - t->Speed * HomingTurn);
        else
            t->Angle = std::min<float>(HomingMax, t->Angle + t->Speed * HomingTurn);
        int d = (static_cast<int>(t->Angle) >> 3) & 31;
        t->Vx = HeadingX[d] * t->Speed;
        t->Vy = HeadingY[d] * t->Speed;
    }
    t->X += t->Vx;
    t->Y += t->Vy;
    // the game may turn divers back at the sides
    if (Sym.EdgeLeft >= 0 &&
        ((t->X < Sym.EdgeLeft && t->Vx < 0) || (t->X > Sym.EdgeRight && t->Vx > 0))) {
        t->X = std::clamp<float>(t->X, Sym.EdgeLeft, Sym.EdgeRight);
        t->Vx = -t->Vx;
        t->Angle = 128 - t->Angle;
    }
}

// A bomb a diver at t may drop (between the rows where divers drop bombs),
// fallen for the given frames since.
void AddDiverBomb(const Threat& t, float speed, float fallen) {
    if (ThreatCount >= MaxThreats || t.Y < Sym.DiverBombTop || t.Y >= Sym.DiverBombBot) return;
    Threats[ThreatCount++] = {t.X, t.Y + 8 + speed * fallen, 0, speed, true, false, 0, 1};
}

// What the player believes is falling or flying at the ship now.
void GatherThreats(int seenAgo) {
    const uint8_t* ram = Seen(seenAgo);
    const uint8_t* before = Seen(seenAgo + 2);
    float lag = P.Level.Anticipate ? static_cast<float>(seenAgo) : 0.0f;
    ThreatCount = 0;
    HomingTurn = Sym.HomingTurns >= 0            ? std::min(ram[Sym.HomingTurns], uint8_t{4}) / 4.0f
                 : !Sym.GentleRows               ? 1.0f
                 : ram[ZpWave] <= Sym.GentleRows ? 0.0f
                 : ram[ZpWave] == Sym.GentleRows + 1 ? 0.5f
                                                     : 1.0f;
    float speed = Sym.BombSpeed >= 0 ? ram[Sym.BombSpeed] : 3;
    if (Sym.BombFrac >= 0) speed += ram[Sym.BombFrac] / 256.0f;
    if (Sym.BombFloorRam >= 0) Sym.DiverBombBot = ram[Sym.BombFloorRam];
    if (Sym.BombTopRam >= 0) Sym.DiverBombTop = ram[Sym.BombTopRam];
    for (int b = 0; b < Sym.BombCount && ThreatCount < MaxThreats; ++b) {
        int y = ram[Sym.BombY + b];
        int last = P.BombSeenY[b & 63];
        P.BombSeenY[b & 63] = static_cast<uint8_t>(y);
        if (!y) continue;
        if (!last || y < last) P.BombError[b & 63] = P.R.Normal() * P.JudgeSigma;
        // an angled bomb's slant is seen as plainly as its fall
        float vx = Sym.BombDx >= 0 ? static_cast<int8_t>(ram[Sym.BombDx + b]) / 256.0f : 0.0f;
        Threat& t = Threats[ThreatCount++];
        t = {static_cast<float>(ram[Sym.BombX + b]) + P.BombError[b & 63] + vx * lag,
             y + speed * lag,
             vx,
             speed,
             true,
             false,
             0,
             1};
    }
    for (int e = 0; e < Sym.EnemyCount && ThreatCount < MaxThreats; ++e) {
        int state = ram[Sym.EnState + e];
        if (state != P.EnemySeenState[e & 63]) {
            P.EnemyError[e & 63] = P.R.Normal() * P.JudgeSigma;
            // a shard seen shot: its partner would complete the pair
            if (P.EnemySeenState[e & 63] == Sym.EnShard && state == Sym.EnBoom)
                P.PairWith =
                    P.EnemySeenGroup[e & 63] < Sym.EnemyCount ? P.EnemySeenGroup[e & 63] : -1;
        }
        P.EnemySeenState[e & 63] = static_cast<uint8_t>(state);
        if (Sym.EnGroup >= 0) P.EnemySeenGroup[e & 63] = ram[Sym.EnGroup + e];
        if (state != Sym.EnDive && state != Sym.EnShard) continue;
        Threat& t = Threats[ThreatCount++];
        float speedUp = 1.0f;  // shards fly as fast as divers
        t = {static_cast<float>(ram[Sym.EnX + e]) + P.EnemyError[e & 63],
             static_cast<float>(ram[Sym.EnY + e]),
             0,
             0,
             false,
             false,
             0,
             speedUp};
        if (P.Level.Anticipate) {
            // follows its flight over the frames it has not seen yet
            EnemyVelocity(ram, before, 2, e, &t.Vx, &t.Vy);
            if (Sym.EnAngle >= 0) {
                t.Angle = ram[Sym.EnAngle + e];
            } else {
                double a = std::atan2(t.Vy, t.Vx) * 128 / M_PI;
                t.Angle =
                    static_cast<float>(static_cast<int>(std::lround(a < 0 ? a + 256 : a)) & 255);
            }
            t.Homing = t.Y > 80;
            // a diver drops bombs on its way down: one it may have dropped when
            // last seen, and one it may drop now
            Threat seenAt = t;
            for (int k = seenAgo - 1; k >= 0; --k) StepDiver(&t, Seen(k)[ZpShipX]);
            if (state == Sym.EnDive) {
                AddDiverBomb(seenAt, speed, static_cast<float>(seenAgo));
                AddDiverBomb(t, speed, 0);
            }
        } else {
            t.Vy = 2 * speedUp;  // divers come down: where it is seen, falling straight
        }
    }
}

// Without anticipation a diver may swerve either way: up to 1.4 pixels a frame
// sideways (45 degrees off down at two pixels a frame) for every frame ahead.
// With it, the player follows the diver's steering instead.
constexpr float DiverSwerveBlind = 1.4f;
// And a bomb is lower than it looks: it counts this much earlier.
constexpr float BombCaution = 12;

// Frames until the first hit if the ship heads for x = target from x0 (Horizon + 1: none).
// The keys of the last decision still move the ship in the first frame. With a
// margin of 0 the player's own berth is left out.
int FirstHit(int x0, int target, int margin) {
    int x = x0;
    // A player who does not see motion coming keeps a wider berth from divers.
    float diverMargin = static_cast<float>(margin + (P.Level.Anticipate || !margin ? 0 : 6));
    std::memcpy(Plan, Threats, sizeof(Threat) * ThreatCount);
    for (int k = 1; k <= Horizon; ++k) {
        int way = k == 1 ? P.LastDir : target > x + 1 ? 1 : target < x - 1 ? -1 : 0;
        x = std::clamp(x + way * Sym.ShipSpeed, Sym.ShipMinX,
                       Sym.ShipMaxX - (P.Wing ? Sym.WingDx : 0));
        for (int i = 0; i < ThreatCount; ++i) {
            const Threat& t = Threats[i];
            float tx, ty;
            if (t.Homing) {
                StepDiver(&Plan[i], x);
                tx = Plan[i].X;
                ty = Plan[i].Y;
            } else {
                tx = t.X + t.Vx * k;
                ty = t.Y + t.Vy * k;
            }
            float dx = tx - x;
            float dy = ty - Sym.ShipY;
            // the wing beside the ship: the two hulls make one wider target,
            // kept out of harm with the player's berth; the ship itself first
            float right = P.Wing && margin ? static_cast<float>(Sym.WingDx) : 0;
            if (t.Bomb) {
                if (dx >= Sym.BombLeft - margin && dx <= Sym.BombRight + right + margin &&
                    dy >= Sym.BombTop - margin - (P.Level.Anticipate ? 0 : BombCaution) &&
                    dy <= Sym.BombBottom)
                    return k;
            } else {
                // divers steer at the ship: the further ahead, the wider it may swerve
                float m = diverMargin + (P.Level.Anticipate ? 0 : DiverSwerveBlind * t.Speed) * k;
                if (dx >= Sym.DiverLeft - m && dx <= Sym.DiverRight + right + m &&
                    dy >= Sym.DiverTop - diverMargin && dy <= Sym.DiverBottom + diverMargin)
                    return k;
            }
        }
    }
    return Horizon + 1;
}

// The x the ship wants for its next shot, and whether a shot now would hit.
int AimX(int seenAgo, int x0, bool* lined) {
    const uint8_t* ram = Seen(seenAgo);
    const uint8_t* before = Seen(seenAgo + 4);
    int shotY = Sym.ShipY - Sym.ShotStartDy;
    *lined = false;
    int best = -1;
    float bestCost = 1e9f, bestX = 0;
    for (int e = 0; e < Sym.EnemyCount; ++e) {
        if (!Shootable(ram, e)) continue;
        float vx, vy;
        EnemyVelocity(ram, before, 4, e, &vx, &vy);
        int state = ram[Sym.EnState + e];
        // the formation's sway is steady: every player leads it; other motion only
        // with anticipation
        float lag = (P.Level.Anticipate || state == Sym.EnForm) ? static_cast<float>(seenAgo) : 0;
        float ex = ram[Sym.EnX + e] + vx * lag, ey = ram[Sym.EnY + e] + vy * lag;
        float flight = (shotY - ey) / (Sym.ShotSpeed + vy);
        if (flight < 0 || flight > 60) continue;
        float hx = ex + vx * (flight + 2);
        // a shot from here: shot x = ship x + 4 hits enemy x in shot x - 3 .. shot x + 4
        // the player believes the ship is where it means to steer it
        float d = hx - (x0 - P.Wander + 4);
        if (d >= -2 && d <= 3) *lined = true;
        if (P.Wing && d - Sym.WingDx >= -2 && d - Sym.WingDx <= 3) *lined = true;
        float want = hx - 4;
        // divers are worth more but hard to line up; the current target is kept
        // unless another is much nearer
        float cost = std::fabs(want - x0) + (state == Sym.EnDive ? 12.0f : 0.0f) -
                     (e == P.Target ? 24.0f : 0.0f);
        // a shard whose partner was just shot completes the pair: worth chasing
        if (state == Sym.EnShard && P.PairWith == e) cost -= 40.0f;
        if (cost < bestCost) {
            bestCost = cost;
            best = e;
            bestX = want;
        }
    }
    if (best < 0) return (Sym.ShipMinX + Sym.ShipMaxX) / 2;
    if (best != P.Target) {
        P.Target = best;
        P.TargetJitter = P.R.Range(-2, 2) * (P.Level.Sloppy ? 2 : 1);
    }
    return static_cast<int>(std::lround(bestX)) + P.TargetJitter;
}

// The ship's shots are the first half when the game has a wing, whose shots
// are the rest.
bool ShotFree(const uint8_t* ram) {
    int count = Sym.Wing >= 0 && !P.Wing ? Sym.ShotCount / 2 : Sym.ShotCount;
    for (int s = 0; s < count; ++s)
        if (!ram[Sym.ShotY + s]) return true;
    return false;
}

char DecisionLog[RingSize][160];  // with --log-deaths: what the player made of each frame

}  // namespace

void BuildHeadings() {
    for (int d = 0; d < 32; ++d) {
        HeadingX[d] = static_cast<float>(2 * std::cos(d * 2 * M_PI / 32));
        HeadingY[d] = static_cast<float>(2 * std::sin(d * 2 * M_PI / 32));
    }
}

void StartPlayer(const Skill& level, int32_t seed) {
    P = Player{};
    P.Level = level;
    P.Delay = std::max(1, static_cast<int>(std::lround(level.DelayMs / double(FramePeriodMs))));
    P.R.State = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(seed + 1) + 12345;
    P.Target = -1;
    P.PairWith = -1;
    Horizon = level.Anticipate ? PlanFrames : PlanFramesBlind;
    // the wander's deviation in pixels: 0.04 of it is lost a frame, so a step
    // of 0.28 of it keeps it there; it takes about a second to change its mind
    float wander = (level.Anticipate ? 0.75f : level.Sloppy ? 4.0f : 2.5f) * WanderScale;
    P.WanderStep = wander * 0.28f;
    P.Wander = P.R.Normal() * wander;
    P.JudgeSigma = (level.Anticipate ? 0.5f : level.Sloppy ? 2.5f : 1.5f) * WanderScale;
}

int TitleIdleFrames() {
    return P.R.Range(30, 400);
}

void Record() {
    std::memcpy(Ring[P.Frame++ % RingSize], Bus.WorkRam, 2048);
}

uint8_t Decide() {
    const uint8_t* now = Bus.WorkRam;
    if (P.Level.Still) return 0;
    P.Wander = P.Wander * 0.96f + P.R.Normal() * P.WanderStep;
    if (now[ZpMode] != 1 || now[ZpPlayerState] != 0 || now[ZpPhase] == Sym.PhOver) {
        P.FireHeld = false;
        return 0;
    }
    // sloppy: spells of late reactions, pauses in firing
    if (P.Level.Sloppy) {
        if (P.Frame >= P.LateUntil && P.R.Chance(1.0 / 150)) {
            P.LateUntil = P.Frame + P.R.Range(20, 80);
            P.LateExtra = P.R.Range(6, 15);
        }
        if (P.Frame >= P.FirePauseUntil && P.R.Chance(1.0 / 220))
            P.FirePauseUntil = P.Frame + P.R.Range(30, 120);
    }
    int seenAgo = P.Delay - 1 + (P.Frame < P.LateUntil ? P.LateExtra : 0);
    int x0 = now[ZpShipX];
    P.Wing = Sym.Wing >= 0 && now[Sym.Wing];
    GatherThreats(seenAgo);
    bool lined;
    int aim = std::clamp(AimX(seenAgo, x0, &lined), Sym.ShipMinX, Sym.ShipMaxX);

    int margin = P.Level.Sloppy ? 1 : 3;
    int target = aim;
    int bestHit = FirstHit(x0, aim, margin);
    if (bestHit <= Horizon) {
        // The aim is unsafe: the safest place, nearest the aim. Safest by the
        // threats themselves first, then with the player's berth; turning back
        // costs (it may cross under what the ship was getting away from), and so
        // does a place near a side, where a diver can pin the ship.
        int bestCost = 1 << 30, bestExact = 0;
        bestHit = 0;
        for (int c = Sym.ShipMinX - 4; c <= Sym.ShipMaxX + 4; c += 4) {
            int cx = std::clamp(c, Sym.ShipMinX, Sym.ShipMaxX);
            int exact = FirstHit(x0, cx, 0);
            if (exact < bestExact) continue;
            int hit = FirstHit(x0, cx, margin);
            int way = cx > x0 + 1 ? 1 : cx < x0 - 1 ? -1 : 0;
            int edge = std::min(cx - Sym.ShipMinX, Sym.ShipMaxX - cx);
            int cost = std::abs(cx - aim) + std::abs(cx - x0) / 4 +
                       (way && P.LastDir && way != P.LastDir ? 48 : 0) +
                       (edge < 24 ? 24 - edge : 0);
            if (exact > bestExact || hit > bestHit || (hit == bestHit && cost < bestCost)) {
                bestExact = exact;
                bestHit = hit;
                bestCost = cost;
                target = cx;
            }
        }
        if (FirstHit(x0, x0, 0) >= bestExact && FirstHit(x0, x0, margin) >= bestHit &&
            bestHit > Horizon)
            target = x0;
    }

    target += static_cast<int>(std::lround(P.Wander));
    int dir = target > x0 + 1 ? 1 : target < x0 - 1 ? -1 : 0;
    if (LogDeaths) {
        char* line = DecisionLog[P.Frame % RingSize];
        int n = std::snprintf(line, 160, "x=%d aim=%d target=%d hit=%d threats:", x0, aim, target,
                              bestHit);
        for (int i = 0; i < ThreatCount && n < 150; ++i)
            n += std::snprintf(line + n, 160 - n, " %s(%.0f,%.0f)", Threats[i].Bomb ? "b" : "d",
                               Threats[i].X, Threats[i].Y);
    }
    if (P.Level.Sloppy) {
        // over-steering: carries on past the place now and then
        if (P.OverSteerLeft > 0) {
            --P.OverSteerLeft;
            dir = P.LastDir;
        } else if (dir == 0 && P.LastDir != 0 && P.R.Chance(0.25)) {
            P.OverSteerLeft = P.R.Range(2, 8);
            dir = P.LastDir;
        }
    }
    P.LastDir = dir;
    uint8_t keys = dir > 0 ? KeyRight : dir < 0 ? KeyLeft : 0;

    bool fire = lined && ShotFree(Seen(seenAgo)) && P.Frame >= P.FirePauseUntil;
    if (fire && !P.FireHeld) {
        keys |= KeyCtrl;
        P.FireHeld = true;
    } else {
        P.FireHeld = false;
    }
    return keys;
}

void LogDeath(int32_t seed, int32_t frame) {
    const uint8_t* ram = Bus.WorkRam;
    const uint8_t* before = Seen(1);
    std::fprintf(stderr, "death seed=%d frame=%d wave=%d ship_x=%d (before %d)%s", seed, frame,
                 ram[ZpWave], ram[ZpShipX], before[ZpShipX],
                 Sym.Wing >= 0 && before[Sym.Wing] ? " with the wing" : "");
    for (int b = 0; b < Sym.BombCount; ++b)
        if (before[Sym.BombY + b] > 150)
            std::fprintf(stderr, " bomb(%d,%d)", before[Sym.BombX + b], before[Sym.BombY + b]);
    for (int e = 0; e < Sym.EnemyCount; ++e)
        if ((before[Sym.EnState + e] == Sym.EnDive || before[Sym.EnState + e] == Sym.EnShard) &&
            before[Sym.EnY + e] > 150)
            std::fprintf(stderr, " %s(%d,%d)",
                         before[Sym.EnState + e] == Sym.EnShard ? "shard" : "diver",
                         before[Sym.EnX + e], before[Sym.EnY + e]);
    std::fprintf(stderr, "\n  ship:");
    for (int k = 40; k >= 1; k -= 3) std::fprintf(stderr, " %d", Seen(k)[ZpShipX]);
    std::fprintf(stderr, "\n  divers seen 20 frames before, then now:");
    for (int k : {20, 10, 0}) {
        const uint8_t* r = Seen(k);
        std::fprintf(stderr, " |");
        for (int e = 0; e < Sym.EnemyCount; ++e)
            if ((r[Sym.EnState + e] == Sym.EnDive || r[Sym.EnState + e] == Sym.EnShard) &&
                r[Sym.EnY + e] > 100)
                std::fprintf(stderr, " (%d,%d)", r[Sym.EnX + e], r[Sym.EnY + e]);
    }
    std::fprintf(stderr, "\n");
    for (int k = 16; k >= 1; k -= 3)
        std::fprintf(stderr, "  %d frames before: %s\n", k, DecisionLog[(P.Frame - k) % RingSize]);
}

}  // namespace balance
