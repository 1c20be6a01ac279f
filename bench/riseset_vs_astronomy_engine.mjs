// One location-day of rises and sets, ours against astronomy-engine's
// SearchRiseSet (its JavaScript package under Node), in one run: rounds of
// theirs alternate with rounds of ours so that the machine's load falls on
// both alike, and each round's ratio is theirs / ours.
//
// Theirs: Greenwich, days from 2024-01-01 on, from each midnight UT the next
// rise and set of the Sun and of the Moon (4 events, what the widget shows),
// or also the next upper and lower transit of each (SearchHourAngle at 0 h
// and 12 h: 8 events, the events our search finds). Ours: BM_OurLocationDay
// of bench_riseset_vs_swiss (the widget's recomputation for a new day, the
// coefficient file opened and closed around it), run as a process and read
// from its JSON output. A benchmark-only comparison: the package is never a
// dependency of the program.
//
//   node bench/riseset_vs_astronomy_engine.mjs ENGINE_DIR BENCH_PROGRAM [ROUNDS]
// ENGINE_DIR holds node_modules/astronomy-engine; BENCH_PROGRAM is
// build/bench/bench_riseset_vs_swiss.

import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';

const [engineDir, benchProgram, roundsText] = process.argv.slice(2);
if (!engineDir || !benchProgram) {
  console.error('usage: riseset_vs_astronomy_engine.mjs ENGINE_DIR BENCH_PROGRAM [ROUNDS]');
  process.exit(64);
}
const Astronomy = createRequire(path.join(path.resolve(engineDir), 'package.json'))('astronomy-engine');
const rounds = Number(roundsText ?? 5);
const kDays = 365;
const observer = new Astronomy.Observer(51.4769, -0.0005, 46.0);
const firstMidnight = Date.UTC(2024, 0, 1);

function theirDay(index, events) {
  const start = Astronomy.MakeTime(new Date(firstMidnight + index * 86400000));
  let found = 0;
  for (const body of [Astronomy.Body.Sun, Astronomy.Body.Moon]) {
    for (const direction of [+1, -1]) {
      if (Astronomy.SearchRiseSet(body, observer, direction, start, 1)) ++found;
    }
    if (events === 8) {
      for (const hour of [0, 12]) {
        if (Astronomy.SearchHourAngle(body, observer, hour, start)) ++found;
      }
    }
  }
  return found;
}

// Microseconds per location-day over a year of days.
function theirYear(events) {
  const begin = process.hrtime.bigint();
  let found = 0;
  for (let day = 0; day < kDays; ++day) found += theirDay(day, events);
  const elapsed = Number(process.hrtime.bigint() - begin) / 1000;
  if (found === 0) throw new Error('astronomy-engine found no events');
  return elapsed / kDays;
}

// Microseconds per location-day of ours, from the benchmark's own timing.
function ourDay() {
  const run = spawnSync(benchProgram, ['--benchmark_filter=^BM_OurLocationDay$', '--benchmark_format=json'],
                        { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`${benchProgram} failed: ${run.stderr}`);
  const result = JSON.parse(run.stdout).benchmarks.find((b) => b.name === 'BM_OurLocationDay');
  const scale = { ns: 1e-3, us: 1, ms: 1e3 }[result.time_unit];
  return result.real_time * scale;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

for (const events of [4, 8]) theirYear(events); // the JIT's warm-up
const rows = { 4: [], 8: [] };
const ours = [];
for (let round = 0; round < rounds; ++round) {
  const our = ourDay();
  ours.push(our);
  for (const events of [4, 8]) {
    const theirs = theirYear(events);
    rows[events].push({ theirs, ratio: theirs / our });
  }
}
console.log(`ours (BM_OurLocationDay): ${median(ours).toFixed(1)} us per location-day (median of ${rounds})`);
for (const events of [4, 8]) {
  console.log(`astronomy-engine, ${events} events: ` +
              `${median(rows[events].map((r) => r.theirs)).toFixed(1)} us per location-day, ` +
              `theirs / ours ${median(rows[events].map((r) => r.ratio)).toFixed(2)} (median of ${rounds} rounds)`);
}
