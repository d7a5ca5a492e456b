// The baseline for bench_regexp_node: node's own time per pattern over the same records,
// timed inside node. Reads {patterns, records, runs} as JSON from standard input and
// writes, for each pattern, the median milliseconds of a pass over every record (each
// record's fields tested in order until one matches) and how many records matched.
'use strict';
const input = JSON.parse(require('fs').readFileSync(0, 'utf8'));
const {performance} = require('perf_hooks');
const out = input.patterns.map((pattern) => {
    const regExp = new RegExp(pattern);
    const times = [];
    let found = 0;
    for (let run = 0; run < input.runs; ++run) {
        const start = performance.now();
        found = 0;
        for (const fields of input.records) {
            if (fields.some((field) => regExp.test(field)))
                ++found;
        }
        times.push(performance.now() - start);
    }
    times.sort((a, b) => a - b);
    return {ms : times[Math.floor(times.length / 2)], found};
});
process.stdout.write(JSON.stringify(out));
