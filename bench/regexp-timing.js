// The other side of bench_regexp_node: node's own time for passes of a pattern over the
// records, timed inside node. The first line of standard input is {records} as JSON; each
// later line is {pattern, records, passes}, answered by one line {ms, found}: the
// milliseconds of one pass (the mean of the given number of passes in a row) over the first
// given number of records (each record's fields tested in order until one matches), and
// how many records matched. A pattern's first pass warms it and is not timed.
'use strict';
const {performance} = require('perf_hooks');
const readline = require('readline');
let records = null;
const warm = new Map();
const pass = (regExp, count) => {
    let found = 0;
    for (let i = 0; i < count; ++i) {
        if (records[i].some((field) => regExp.test(field)))
            ++found;
    }
    return found;
};
readline.createInterface({input: process.stdin}).on('line', (line) => {
    if (records === null) {
        records = JSON.parse(line).records;
        process.stdout.write('{}\n');
        return;
    }
    const request = JSON.parse(line);
    const count = Math.min(request.records || records.length, records.length);
    const key = request.pattern + '\u0000' + count;
    if (!warm.has(key)) {
        warm.set(key, new RegExp(request.pattern));
        pass(warm.get(key), count);
    }
    const regExp = warm.get(key);
    const passes = Math.max(1, request.passes || 1);
    let found = 0;
    const start = performance.now();
    for (let i = 0; i < passes; ++i)
        found = pass(regExp, count);
    const ms = (performance.now() - start) / passes;
    process.stdout.write(JSON.stringify({ms, found}) + '\n');
});
