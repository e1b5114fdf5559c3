// The vector library's products, determinant and inverses beside Eigen's and GLM's, on the same
// values in one process. After the usual output a table gives, per operation, each library's
// time (the median when the run has repetitions) and the ratio of ours to the faster of the
// others. While nothing is reported for a while (repetitions in random order report each
// benchmark only after its last one), a line on standard error every few seconds tells how far
// the run is.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <glm/glm.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "vecmath/VecMath.h"

namespace {

// Well-conditioned test values: random in [-1, 1] with n added on the diagonal.
std::vector<double> values(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> v(size_t(n) * n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            v[size_t(i) * n + j] = u(rng) + (i == j ? n : 0);
    return v;
}

// count random values in [-1, 1].
std::vector<double> randomValues(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> v(size_t(count), 0.0);
    for (double& x : v)
        x = u(rng);
    return v;
}

// The operations in the table's order: the order in which they are registered.
std::vector<std::string> order;
// The elements each run of an operation computes, for those that work on arrays: the table gives
// the time per element.
std::map<std::string, int> elementsPerRun;
int registered = 0;  // benchmarks

// --- Progress ----------------------------------------------------------------------------------

// With repetitions in random order each benchmark is reported only after its last repetition,
// most of them near the end of the run. Until then, a line on standard error after every 3 s
// without output tells how many repetitions are done. The first repetition of a benchmark runs it
// a few times, with more iterations each time, until they fill the minimum time; every later
// repetition runs it once with that many. So a run with as many iterations as the one before it
// ends a repetition, and shows that the one before ended the first.
class Progress
{
public:
    // The total is known when no filter chooses among the benchmarks: the repetitions (given
    // with --benchmark_repetitions=N, read here before the library takes its flags) times their
    // number.
    void start(int argc, char** argv)
    {
        int repetitions = 1;
        const std::string flag = "--benchmark_repetitions=";
        for (int i = 1; i < argc; i++)
            if (std::string(argv[i]).compare(0, flag.size(), flag) == 0)
                repetitions = std::max(1, std::atoi(argv[i] + flag.size()));
        std::string filter = benchmark::GetBenchmarkFilter();
        if (filter.empty() || filter == "all" || filter == ".")
            total = repetitions * registered;
        started = lastOutput = Clock::now();
    }

    // After every run of a benchmark.
    void ran(const std::string& name, const benchmark::State& state)
    {
        Tally& t = tallies[name];
        if (state.max_iterations == t.iterations)
            t.repeats++;
        t.iterations = state.max_iterations;
        Clock::time_point now = Clock::now();
        if (now - lastOutput < std::chrono::seconds(3))
            return;
        lastOutput = now;
        int done = 0;
        for (const auto& [_, tally] : tallies)
            done += tally.reported ? tally.reported : tally.repeats ? tally.repeats + 1 : 0;
        std::string of = total ? " of " + std::to_string(total) : "";
        long seconds = long(std::chrono::duration_cast<std::chrono::seconds>(now - started).count());
        std::fprintf(stderr, "bench_vecmath: %ld s, %d%s repetitions done\n", seconds, done,
                     of.c_str());
    }

    // When a benchmark is reported, with all its repetitions.
    void reported(const std::string& name, int repetitions)
    {
        tallies[name].reported = std::max(1, repetitions);
        lastOutput = Clock::now();
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Tally
    {
        benchmark::IterationCount iterations = 0;  // of the last run
        int repeats = 0;   // runs with as many iterations as the one before
        int reported = 0;  // the repetitions, once reported
    };
    std::map<std::string, Tally> tallies;
    int total = 0;
    Clock::time_point started, lastOutput;
};

Progress progress;

void registerBenchmark(const std::string& name, std::function<void(benchmark::State&)> fn)
{
    std::string op = name.substr(0, name.rfind('/'));
    if (std::find(order.begin(), order.end(), op) == order.end())
        order.push_back(op);
    registered++;
    benchmark::RegisterBenchmark(name.c_str(), [fn, name](benchmark::State& s) {
        fn(s);
        progress.ran(name, s);
    });
}

// --- Fixed sizes: arrays, as a program uses them ----------------------------------------------
// Each benchmark applies one operation to arrays of kArray operands and stores every result, as a
// program's loop over its points would: out[i] = f(i). The table gives the time per element. The
// products transform an array of vectors by one matrix, or multiply two arrays of matrices.

constexpr int kArray = 256;

// The operands of every library: element i holds the same values in each.
struct Fixed
{
    Fixed()
    {
        std::vector<double> x = randomValues(12 * kArray, 6);
        for (int i = 0; i < kArray; i++) {
            const double* p = &x[size_t(i) * 12];
            a3.emplace_back(p[0], p[1], p[2]);
            b3.emplace_back(p[3], p[4], p[5]);
            ea3.emplace_back(p[0], p[1], p[2]);
            eb3.emplace_back(p[3], p[4], p[5]);
            ga3.emplace_back(p[0], p[1], p[2]);
            gb3.emplace_back(p[3], p[4], p[5]);
            a2.emplace_back(p[6], p[7]);
            b2.emplace_back(p[8], p[9]);
            ea2.emplace_back(p[6], p[7]);
            eb2.emplace_back(p[8], p[9]);
            ga2.emplace_back(p[6], p[7]);
            gb2.emplace_back(p[8], p[9]);
            v4.emplace_back(p[0], p[1], p[2], 1.0);
            ev4.emplace_back(p[0], p[1], p[2], 1.0);
            gv4.emplace_back(p[0], p[1], p[2], 1.0);

            std::vector<double> ma = values(4, 100 + unsigned(i)), mb = values(4, 1000 + unsigned(i));
            Mat4 m, n;
            Eigen::Matrix4d em, en;
            glm::dmat4 gm, gn;
            for (int r = 0; r < 4; r++)
                for (int c = 0; c < 4; c++) {
                    m[r][c] = em(r, c) = gm[c][r] = ma[size_t(4 * r + c)];  // GLM indexes column first
                    n[r][c] = en(r, c) = gn[c][r] = mb[size_t(4 * r + c)];
                }
            a44.push_back(m);
            b44.push_back(n);
            ea44.push_back(em);
            eb44.push_back(en);
            ga44.push_back(gm);
            gb44.push_back(gn);
        }
    }
    std::vector<Vec2> a2, b2;
    std::vector<Vec3> a3, b3;
    std::vector<Vec4> v4;
    std::vector<Mat4> a44, b44;
    std::vector<Eigen::Vector2d> ea2, eb2;
    std::vector<Eigen::Vector3d> ea3, eb3;
    std::vector<Eigen::Vector4d> ev4;
    std::vector<Eigen::Matrix4d> ea44, eb44;
    std::vector<glm::dvec2> ga2, gb2;
    std::vector<glm::dvec3> ga3, gb3;
    std::vector<glm::dvec4> gv4;
    std::vector<glm::dmat4> ga44, gb44;
};

// out[i] = f(i) for every i, the results stored; the time is per element.
template <class R, class F>
void overArrays(benchmark::State& state, F f)
{
    std::vector<R> out(kArray);
    benchmark::DoNotOptimize(out.data());
    for (auto _ : state) {
        for (int i = 0; i < kArray; i++)
            out[size_t(i)] = f(size_t(i));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kArray);
}

// The three libraries' forms of one operation: ours(i), eigen(i), glm(i) give element i.
template <class R, class ER, class GR, class F, class EF, class GF>
void registerOperation(const std::string& op, F ours, EF eigen, GF glmOp)
{
    elementsPerRun[op] = kArray;
    registerBenchmark(op + "/ours", [ours](benchmark::State& s) { overArrays<R>(s, ours); });
    registerBenchmark(op + "/Eigen", [eigen](benchmark::State& s) { overArrays<ER>(s, eigen); });
    registerBenchmark(op + "/GLM", [glmOp](benchmark::State& s) { overArrays<GR>(s, glmOp); });
}

void registerFixed()
{
    static const Fixed f;
    // A scalar the compiler cannot fold into the loop as a constant.
    static double s = 0.25;
    benchmark::DoNotOptimize(s);

    // The small vectors: the programs' steps, tip rings and angle tests.
    registerOperation<Vec3, Eigen::Vector3d, glm::dvec3>(
        "Vec3 a*s+b", [](size_t i) { return f.a3[i] * s + f.b3[i]; },
        [](size_t i) { return Eigen::Vector3d(f.ea3[i] * s + f.eb3[i]); },
        [](size_t i) { return f.ga3[i] * s + f.gb3[i]; });
    registerOperation<Vec3, Eigen::Vector3d, glm::dvec3>(
        "Vec3 a+b", [](size_t i) { return f.a3[i] + f.b3[i]; },
        [](size_t i) { return Eigen::Vector3d(f.ea3[i] + f.eb3[i]); },
        [](size_t i) { return f.ga3[i] + f.gb3[i]; });
    registerOperation<double, double, double>(
        "dot(Vec3)", [](size_t i) { return dot(f.a3[i], f.b3[i]); },
        [](size_t i) { return f.ea3[i].dot(f.eb3[i]); },
        [](size_t i) { return glm::dot(f.ga3[i], f.gb3[i]); });
    registerOperation<double, double, double>(
        "len(Vec3)", [](size_t i) { return len(f.a3[i]); },
        [](size_t i) { return f.ea3[i].norm(); },
        [](size_t i) { return glm::length(f.ga3[i]); });
    registerOperation<Vec3, Eigen::Vector3d, glm::dvec3>(
        "norm(Vec3)", [](size_t i) { return norm(f.a3[i]); },
        [](size_t i) { return Eigen::Vector3d(f.ea3[i].normalized()); },
        [](size_t i) { return glm::normalize(f.ga3[i]); });
    registerOperation<double, double, double>(
        "dot(Vec2)", [](size_t i) { return dot(f.a2[i], f.b2[i]); },
        [](size_t i) { return f.ea2[i].dot(f.eb2[i]); },
        [](size_t i) { return glm::dot(f.ga2[i], f.gb2[i]); });
    registerOperation<double, double, double>(
        "len(Vec2)", [](size_t i) { return len(f.a2[i]); },
        [](size_t i) { return f.ea2[i].norm(); },
        [](size_t i) { return glm::length(f.ga2[i]); });

    // 4x4: points transformed by one matrix (a copy of the program's own, as a loop over points
    // has it: the compiler may keep it in registers), products of two arrays of matrices, and each
    // matrix's determinant and inverse.
    registerOperation<Vec4, Eigen::Vector4d, glm::dvec4>(
        "Mat4*Vec4", [m = f.a44[0]](size_t i) { return m * f.v4[i]; },
        [m = f.ea44[0]](size_t i) { return Eigen::Vector4d(m * f.ev4[i]); },
        [m = f.ga44[0]](size_t i) { return m * f.gv4[i]; });
    // The row vector's product needs no transposing in either layout.
    registerOperation<Vec4, Eigen::RowVector4d, glm::dvec4>(
        "Vec4*Mat4", [m = f.a44[0]](size_t i) { return f.v4[i] * m; },
        [m = f.ea44[0]](size_t i) { return Eigen::RowVector4d(f.ev4[i].transpose() * m); },
        [m = f.ga44[0]](size_t i) { return f.gv4[i] * m; });
    registerOperation<Mat4, Eigen::Matrix4d, glm::dmat4>(
        "Mat4*Mat4", [](size_t i) { return f.a44[i] * f.b44[i]; },
        [](size_t i) { return Eigen::Matrix4d(f.ea44[i] * f.eb44[i]); },
        [](size_t i) { return f.ga44[i] * f.gb44[i]; });
    registerOperation<double, double, double>(
        "det(Mat4)", [](size_t i) { return det(f.a44[i]); },
        [](size_t i) { return f.ea44[i].determinant(); },
        [](size_t i) { return glm::determinant(f.ga44[i]); });
    registerOperation<Mat4, Eigen::Matrix4d, glm::dmat4>(
        "inv(Mat4)", [](size_t i) { return inv(f.a44[i]); },
        [](size_t i) { return Eigen::Matrix4d(f.ea44[i].inverse()); },
        [](size_t i) { return glm::inverse(f.ga44[i]); });
}

// --- Variable sizes (Eigen only: GLM has no matrices of run-time size) ------------------------

// The size of the small variable-size operands.
constexpr int smallSize = 3;

Mat toMat(const std::vector<double>& x, int n)
{
    Mat m(n, n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            m[i][j] = x[size_t(i) * n + j];
    return m;
}

Eigen::MatrixXd toEigen(const std::vector<double>& x, int n)
{
    Eigen::MatrixXd m(n, n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            m(i, j) = x[size_t(i) * n + j];
    return m;
}

void registerVariable()
{
    for (int n : {16, 64, 256}) {
        std::string op = "Mat*Mat n=" + std::to_string(n);
        registerBenchmark(op + "/ours", [n](benchmark::State& s) {
            Mat a = toMat(values(n, 3), n), b = toMat(values(n, 4), n);
            for (auto _ : s) {
                Mat c = a * b;
                benchmark::DoNotOptimize(c[0][0]);
            }
        });
        registerBenchmark(op + "/Eigen", [n](benchmark::State& s) {
            Eigen::MatrixXd a = toEigen(values(n, 3), n), b = toEigen(values(n, 4), n);
            for (auto _ : s) {
                Eigen::MatrixXd c = a * b;
                benchmark::DoNotOptimize(c.data());
                benchmark::ClobberMemory();
            }
        });
    }
    // Small operands, where a fixed cost per operation (such as comparing the operands' sizes)
    // weighs most.
    {
        registerBenchmark("Vec+Vec n=3/ours", [](benchmark::State& s) {
            Vec a(smallSize, 1.0, 2.0, 3.0), b(smallSize, 4.0, 5.0, 6.0);
            for (auto _ : s) {
                benchmark::DoNotOptimize(a[0]);
                Vec c = a + b;
                benchmark::DoNotOptimize(c[0]);
            }
        });
        registerBenchmark("Vec+Vec n=3/Eigen", [](benchmark::State& s) {
            Eigen::VectorXd a(smallSize), b(smallSize);
            a << 1.0, 2.0, 3.0;
            b << 4.0, 5.0, 6.0;
            for (auto _ : s) {
                benchmark::DoNotOptimize(a.data());
                Eigen::VectorXd c = a + b;
                benchmark::DoNotOptimize(c.data());
                benchmark::ClobberMemory();
            }
        });
        registerBenchmark("Vec+=Vec n=3/ours", [](benchmark::State& s) {
            Vec a(smallSize, 1.0, 2.0, 3.0), b(smallSize, 0.0, 0.0, 0.0);
            for (auto _ : s) {
                a += b;
                benchmark::DoNotOptimize(a[0]);
            }
        });
        registerBenchmark("Vec+=Vec n=3/Eigen", [](benchmark::State& s) {
            Eigen::VectorXd a(smallSize), b = Eigen::VectorXd::Zero(smallSize);
            a << 1.0, 2.0, 3.0;
            for (auto _ : s) {
                a += b;
                benchmark::DoNotOptimize(a.data());
                benchmark::ClobberMemory();
            }
        });
        registerBenchmark("dot(Vec) n=3/ours", [](benchmark::State& s) {
            Vec a(smallSize, 1.0, 2.0, 3.0), b(smallSize, 4.0, 5.0, 6.0);
            for (auto _ : s) {
                benchmark::DoNotOptimize(a[0]);
                benchmark::DoNotOptimize(dot(a, b));
            }
        });
        registerBenchmark("dot(Vec) n=3/Eigen", [](benchmark::State& s) {
            Eigen::VectorXd a(smallSize), b(smallSize);
            a << 1.0, 2.0, 3.0;
            b << 4.0, 5.0, 6.0;
            for (auto _ : s) {
                benchmark::DoNotOptimize(a.data());
                benchmark::DoNotOptimize(a.dot(b));
            }
        });
        registerBenchmark("Mat*Vec n=3/ours", [](benchmark::State& s) {
            Mat m = toMat(values(smallSize, 7), smallSize);
            Vec v(smallSize, 1.0, 2.0, 3.0);
            for (auto _ : s) {
                Vec r = m * v;
                benchmark::DoNotOptimize(r[0]);
            }
        });
        registerBenchmark("Mat*Vec n=3/Eigen", [](benchmark::State& s) {
            Eigen::MatrixXd m = toEigen(values(smallSize, 7), smallSize);
            Eigen::VectorXd v(smallSize);
            v << 1.0, 2.0, 3.0;
            for (auto _ : s) {
                Eigen::VectorXd r = m * v;
                benchmark::DoNotOptimize(r.data());
                benchmark::ClobberMemory();
            }
        });
        registerBenchmark("Mat+Mat n=3/ours", [](benchmark::State& s) {
            Mat a = toMat(values(smallSize, 7), smallSize), b = toMat(values(smallSize, 8), smallSize);
            for (auto _ : s) {
                Mat c = a + b;
                benchmark::DoNotOptimize(c[0][0]);
            }
        });
        registerBenchmark("Mat+Mat n=3/Eigen", [](benchmark::State& s) {
            Eigen::MatrixXd a = toEigen(values(smallSize, 7), smallSize), b = toEigen(values(smallSize, 8), smallSize);
            for (auto _ : s) {
                Eigen::MatrixXd c = a + b;
                benchmark::DoNotOptimize(c.data());
                benchmark::ClobberMemory();
            }
        });
        registerBenchmark("Mat*Mat n=3/ours", [](benchmark::State& s) {
            Mat a = toMat(values(smallSize, 7), smallSize), b = toMat(values(smallSize, 8), smallSize);
            for (auto _ : s) {
                Mat c = a * b;
                benchmark::DoNotOptimize(c[0][0]);
            }
        });
        registerBenchmark("Mat*Mat n=3/Eigen", [](benchmark::State& s) {
            Eigen::MatrixXd a = toEigen(values(smallSize, 7), smallSize), b = toEigen(values(smallSize, 8), smallSize);
            for (auto _ : s) {
                Eigen::MatrixXd c = a * b;
                benchmark::DoNotOptimize(c.data());
                benchmark::ClobberMemory();
            }
        });
    }
    for (int n : {16, 64}) {
        std::string op = "inv(Mat) n=" + std::to_string(n);
        registerBenchmark(op + "/ours", [n](benchmark::State& s) {
            Mat a = toMat(values(n, 5), n);
            for (auto _ : s) {
                Mat c = inv(a);
                benchmark::DoNotOptimize(c[0][0]);
            }
        });
        registerBenchmark(op + "/Eigen", [n](benchmark::State& s) {
            Eigen::MatrixXd a = toEigen(values(n, 5), n);
            for (auto _ : s) {
                Eigen::MatrixXd c = a.inverse();
                benchmark::DoNotOptimize(c.data());
                benchmark::ClobberMemory();
            }
        });
    }
}

// --- The table ---------------------------------------------------------------------------------

const std::map<std::string, double> targets = {
    {"Vec3 a*s+b", 1.3},      {"Vec3 a+b", 1.3},          {"dot(Vec3)", 1.3},
    {"len(Vec3)", 1.3},       {"norm(Vec3)", 1.3},        {"Mat4*Vec4", 1.3},
    {"Mat4*Mat4", 1.3},       {"det(Mat4)", 1.2},         {"inv(Mat4)", 1.5},
    {"Mat*Mat n=16", 2.0},    {"Mat*Mat n=64", 2.0},      {"Mat*Mat n=256", 2.0},
    {"inv(Mat) n=16", 1.5},   {"inv(Mat) n=64", 1.5},
};

double median(std::vector<double> x)
{
    std::sort(x.begin(), x.end());
    size_t n = x.size();
    return n % 2 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2.0;
}

class TableReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal: the output is often kept in a file.
    TableReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    // Every repetition is kept for the table; with repetitions, only their aggregates are shown.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        std::vector<Run> shown;
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1)
                shown.push_back(run);
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
        if (!runs.empty()) {
            progress.reported(runs[0].run_name.function_name, int(runs[0].repetitions));
            count = std::max(count, int(runs[0].repetitions));
        }
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            std::string name = run.run_name.function_name;
            size_t slash = name.rfind('/');
            std::string op = name.substr(0, slash), lib = name.substr(slash + 1);
            double ns = run.GetAdjustedCPUTime() *
                        benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                        benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (elementsPerRun.count(op))
                ns /= elementsPerRun.at(op);
            (median ? medians : repetitions)[op][lib].push_back(ns);
        }
    }

    // The table: each library's median time, the ratio of ours to the faster of the others, and
    // the range of that ratio over the repetitions (repetition k of each library with the others'
    // k-th).
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n### vecmath beside Eigen and GLM, built with %s%s\n\n", VECMATH_BENCH_FLAGS,
                    count > 1 ? (", medians of " + std::to_string(count) + " repetitions").c_str()
                              : "");
        std::printf("| operation | ours | Eigen | GLM | ratio to the faster | range | target |\n");
        std::printf("|---|---|---|---|---|---|---|\n");
        for (const std::string& op : order) {
            std::map<std::string, double> t = mediansOf(op);
            if (!t.count("ours"))
                continue;
            double faster = 0.0;
            for (const char* other : {"Eigen", "GLM"})
                if (t.count(other) && (faster == 0.0 || t[other] < faster))
                    faster = t[other];
            auto target = targets.find(op);
            std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", op.c_str(), time(t, "ours").c_str(),
                        time(t, "Eigen").c_str(), time(t, "GLM").c_str(),
                        faster > 0.0 ? ratio(t["ours"] / faster).c_str() : "-", range(op).c_str(),
                        target == targets.end() ? "" : ("<= " + number(target->second)).c_str());
        }
    }

private:
    // Each library's median: of the repetitions kept, or the one reported.
    std::map<std::string, double> mediansOf(const std::string& op)
    {
        std::map<std::string, double> t;
        for (auto& [lib, x] : repetitions[op])
            t[lib] = median(x);
        for (auto& [lib, x] : medians[op])
            t[lib] = x[0];
        return t;
    }

    std::string range(const std::string& op)
    {
        auto& r = repetitions[op];
        size_t n = r["ours"].size();
        if (n < 2)
            return "-";
        double low = 0.0, high = 0.0;
        for (size_t k = 0; k < n; k++) {
            double faster = 0.0;
            for (const char* other : {"Eigen", "GLM"})
                if (r.count(other) && r[other].size() == n && (faster == 0.0 || r[other][k] < faster))
                    faster = r[other][k];
            if (faster == 0.0)
                return "-";
            double x = r["ours"][k] / faster;
            low = k == 0 ? x : std::min(low, x);
            high = k == 0 ? x : std::max(high, x);
        }
        return ratio(low) + "-" + ratio(high);
    }

    static std::string ratio(double x)
    {
        char s[32];
        std::snprintf(s, sizeof s, "%.2f", x);
        return s;
    }

    static std::string number(double x)
    {
        char s[32];
        std::snprintf(s, sizeof s, "%.1f", x);
        return s;
    }

    static std::string time(std::map<std::string, double>& t, const char* lib)
    {
        if (!t.count(lib))
            return "-";
        double ns = t[lib];
        char s[32];
        if (ns < 1e3)
            std::snprintf(s, sizeof s, "%.2f ns", ns);
        else if (ns < 1e6)
            std::snprintf(s, sizeof s, "%.2f us", ns / 1e3);
        else
            std::snprintf(s, sizeof s, "%.2f ms", ns / 1e6);
        return s;
    }

    // operation, library: the time of each repetition, or the median reported in their place
    std::map<std::string, std::map<std::string, std::vector<double>>> repetitions, medians;
    int count = 1;  // repetitions
};

} // namespace

int main(int argc, char** argv)
{
    registerFixed();
    registerVariable();
    std::vector<char*> flags(argv, argv + argc);  // before the library takes its own out
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TableReporter reporter;
    progress.start(int(flags.size()), flags.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
