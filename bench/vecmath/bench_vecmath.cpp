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

// The operations in the table's order: the order in which they are registered.
std::vector<std::string> order;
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

// --- 4x4 -----------------------------------------------------------------------------------

struct Fixed
{
    Fixed()
    {
        std::vector<double> x = values(4, 1), y = values(4, 2);
        for (int i = 0; i < 4; i++) {
            for (int j = 0; j < 4; j++) {
                a[i][j] = x[4 * i + j];
                b[i][j] = y[4 * i + j];
                ea(i, j) = ga[j][i] = x[4 * i + j];  // GLM indexes column first
                eb(i, j) = gb[j][i] = y[4 * i + j];
            }
            v[i] = ev(i) = gv[i] = 0.5 + i;
        }
    }
    Mat4 a, b;
    Vec4 v;
    Eigen::Matrix4d ea, eb;
    Eigen::Vector4d ev;
    glm::dmat4 ga, gb;
    glm::dvec4 gv;
};

template <class A, class B, class Op>
void twoOperands(benchmark::State& state, A a, B b, Op op)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        auto r = op(a, b);
        benchmark::DoNotOptimize(r);
    }
}

template <class A, class Op>
void oneOperand(benchmark::State& state, A a, Op op)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        auto r = op(a);
        benchmark::DoNotOptimize(r);
    }
}

void registerFixed()
{
    static const Fixed f;
    auto product = [](const auto& a, const auto& b) { return a * b; };
    registerBenchmark("Mat4*Mat4/ours", [](benchmark::State& s) {
        twoOperands(s, f.a, f.b, [](const Mat4& a, const Mat4& b) { return a * b; });
    });
    registerBenchmark("Mat4*Mat4/Eigen", [=](benchmark::State& s) {
        twoOperands(s, f.ea, f.eb, [](const Eigen::Matrix4d& a, const Eigen::Matrix4d& b) {
            return Eigen::Matrix4d(a * b);
        });
    });
    registerBenchmark("Mat4*Mat4/GLM", [=](benchmark::State& s) {
        twoOperands(s, f.ga, f.gb, product);
    });

    registerBenchmark("Mat4*Vec4/ours", [](benchmark::State& s) {
        twoOperands(s, f.a, f.v, [](const Mat4& a, const Vec4& v) { return a * v; });
    });
    registerBenchmark("Mat4*Vec4/Eigen", [](benchmark::State& s) {
        twoOperands(s, f.ea, f.ev, [](const Eigen::Matrix4d& a, const Eigen::Vector4d& v) {
            return Eigen::Vector4d(a * v);
        });
    });
    registerBenchmark("Mat4*Vec4/GLM", [=](benchmark::State& s) {
        twoOperands(s, f.ga, f.gv, product);
    });

    // The row vector's product needs no transposing in either layout.
    registerBenchmark("Vec4*Mat4/ours", [](benchmark::State& s) {
        twoOperands(s, f.v, f.a, [](const Vec4& v, const Mat4& a) { return v * a; });
    });
    registerBenchmark("Vec4*Mat4/Eigen", [](benchmark::State& s) {
        twoOperands(s, f.ev, f.ea, [](const Eigen::Vector4d& v, const Eigen::Matrix4d& a) {
            return Eigen::RowVector4d(v.transpose() * a);
        });
    });
    registerBenchmark("Vec4*Mat4/GLM", [=](benchmark::State& s) {
        twoOperands(s, f.gv, f.ga, product);
    });

    registerBenchmark("det(Mat4)/ours", [](benchmark::State& s) {
        oneOperand(s, f.a, [](const Mat4& a) { return det(a); });
    });
    registerBenchmark("det(Mat4)/Eigen", [](benchmark::State& s) {
        oneOperand(s, f.ea, [](const Eigen::Matrix4d& a) { return a.determinant(); });
    });
    registerBenchmark("det(Mat4)/GLM", [](benchmark::State& s) {
        oneOperand(s, f.ga, [](const glm::dmat4& a) { return glm::determinant(a); });
    });

    registerBenchmark("inv(Mat4)/ours", [](benchmark::State& s) {
        oneOperand(s, f.a, [](const Mat4& a) { return inv(a); });
    });
    registerBenchmark("inv(Mat4)/Eigen", [](benchmark::State& s) {
        oneOperand(s, f.ea, [](const Eigen::Matrix4d& a) { return Eigen::Matrix4d(a.inverse()); });
    });
    registerBenchmark("inv(Mat4)/GLM", [](benchmark::State& s) {
        oneOperand(s, f.ga, [](const glm::dmat4& a) { return glm::inverse(a); });
    });
}

// --- Small vectors: the functions the programs call on Vec2 and Vec3 ---------------------------

struct Small
{
    Small()
    {
        std::vector<double> x = values(3, 6);
        for (int i = 0; i < 3; i++) {
            a[i] = ea(i) = ga[i] = x[size_t(i)];
            b[i] = eb(i) = gb[i] = x[size_t(3 + i)];
        }
        a2 = Vec2(a[0], a[1]);
        b2 = Vec2(b[0], b[1]);
        ea2 = Eigen::Vector2d(a[0], a[1]);
        eb2 = Eigen::Vector2d(b[0], b[1]);
        ga2 = glm::dvec2(a[0], a[1]);
        gb2 = glm::dvec2(b[0], b[1]);
    }
    Vec3 a, b;
    Vec2 a2, b2;
    Eigen::Vector3d ea, eb;
    Eigen::Vector2d ea2, eb2;
    glm::dvec3 ga, gb;
    glm::dvec2 ga2, gb2;
};

void registerSmall()
{
    static const Small f;
    registerBenchmark("dot(Vec2)/ours", [](benchmark::State& s) {
        twoOperands(s, f.a2, f.b2, [](const Vec2& a, const Vec2& b) { return dot(a, b); });
    });
    registerBenchmark("dot(Vec2)/Eigen", [](benchmark::State& s) {
        twoOperands(s, f.ea2, f.eb2, [](const Eigen::Vector2d& a, const Eigen::Vector2d& b) { return a.dot(b); });
    });
    registerBenchmark("dot(Vec2)/GLM", [](benchmark::State& s) {
        twoOperands(s, f.ga2, f.gb2, [](const glm::dvec2& a, const glm::dvec2& b) { return glm::dot(a, b); });
    });
    registerBenchmark("len(Vec2)/ours", [](benchmark::State& s) {
        oneOperand(s, f.a2, [](const Vec2& a) { return len(a); });
    });
    registerBenchmark("len(Vec2)/Eigen", [](benchmark::State& s) {
        oneOperand(s, f.ea2, [](const Eigen::Vector2d& a) { return a.norm(); });
    });
    registerBenchmark("len(Vec2)/GLM", [](benchmark::State& s) {
        oneOperand(s, f.ga2, [](const glm::dvec2& a) { return glm::length(a); });
    });
    registerBenchmark("dot(Vec3)/ours", [](benchmark::State& s) {
        twoOperands(s, f.a, f.b, [](const Vec3& a, const Vec3& b) { return dot(a, b); });
    });
    registerBenchmark("dot(Vec3)/Eigen", [](benchmark::State& s) {
        twoOperands(s, f.ea, f.eb, [](const Eigen::Vector3d& a, const Eigen::Vector3d& b) { return a.dot(b); });
    });
    registerBenchmark("dot(Vec3)/GLM", [](benchmark::State& s) {
        twoOperands(s, f.ga, f.gb, [](const glm::dvec3& a, const glm::dvec3& b) { return glm::dot(a, b); });
    });
    registerBenchmark("len(Vec3)/ours", [](benchmark::State& s) {
        oneOperand(s, f.a, [](const Vec3& a) { return len(a); });
    });
    registerBenchmark("len(Vec3)/Eigen", [](benchmark::State& s) {
        oneOperand(s, f.ea, [](const Eigen::Vector3d& a) { return a.norm(); });
    });
    registerBenchmark("len(Vec3)/GLM", [](benchmark::State& s) {
        oneOperand(s, f.ga, [](const glm::dvec3& a) { return glm::length(a); });
    });
    registerBenchmark("norm(Vec3)/ours", [](benchmark::State& s) {
        oneOperand(s, f.a, [](const Vec3& a) { return norm(a); });
    });
    registerBenchmark("norm(Vec3)/Eigen", [](benchmark::State& s) {
        oneOperand(s, f.ea, [](const Eigen::Vector3d& a) { return Eigen::Vector3d(a.normalized()); });
    });
    registerBenchmark("norm(Vec3)/GLM", [](benchmark::State& s) {
        oneOperand(s, f.ga, [](const glm::dvec3& a) { return glm::normalize(a); });
    });
    // A step of the plant's kind: a point moved along a direction.
    registerBenchmark("Vec3*s+Vec3/ours", [](benchmark::State& s) {
        twoOperands(s, f.a, f.b, [](const Vec3& a, const Vec3& b) { return a * 0.25 + b; });
    });
    registerBenchmark("Vec3*s+Vec3/Eigen", [](benchmark::State& s) {
        twoOperands(s, f.ea, f.eb, [](const Eigen::Vector3d& a, const Eigen::Vector3d& b) {
            return Eigen::Vector3d(a * 0.25 + b);
        });
    });
    registerBenchmark("Vec3*s+Vec3/GLM", [](benchmark::State& s) {
        twoOperands(s, f.ga, f.gb, [](const glm::dvec3& a, const glm::dvec3& b) { return a * 0.25 + b; });
    });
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
    {"Mat4*Mat4", 1.0},       {"Mat4*Vec4", 1.3},         {"det(Mat4)", 1.2},
    {"inv(Mat4)", 1.5},       {"Mat*Mat n=16", 2.0},      {"Mat*Mat n=64", 2.0},
    {"Mat*Mat n=256", 2.0},   {"inv(Mat) n=16", 1.5},     {"inv(Mat) n=64", 1.5},
};

class TableReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal: the output is often kept in a file.
    TableReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        if (!runs.empty())
            progress.reported(runs[0].run_name.function_name, int(runs[0].repetitions));
        for (const Run& run : runs) {
            bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!single && !median)
                continue;
            std::string name = run.run_name.function_name;
            size_t slash = name.rfind('/');
            std::string op = name.substr(0, slash), lib = name.substr(slash + 1);
            times[op][lib] = run.GetAdjustedCPUTime() *
                             benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                             benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n| operation | ours | Eigen | GLM | ratio to the faster | target |\n");
        std::printf("|---|---|---|---|---|---|\n");
        for (const std::string& op : order) {
            if (!times.count(op))
                continue;
            std::map<std::string, double>& t = times[op];
            double faster = 0.0;
            for (const char* other : {"Eigen", "GLM"})
                if (t.count(other) && (faster == 0.0 || t[other] < faster))
                    faster = t[other];
            auto target = targets.find(op);
            std::printf("| %s | %s | %s | %s | %.2f | %s |\n", op.c_str(), time(t, "ours").c_str(),
                        time(t, "Eigen").c_str(), time(t, "GLM").c_str(),
                        t.count("ours") && faster > 0.0 ? t["ours"] / faster : 0.0,
                        target == targets.end() ? "" : ("<= " + number(target->second)).c_str());
        }
    }

private:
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

    std::map<std::string, std::map<std::string, double>> times;
};

} // namespace

int main(int argc, char** argv)
{
    registerFixed();
    registerSmall();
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
