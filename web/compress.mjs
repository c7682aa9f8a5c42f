// Writes FILE.gz and FILE.br beside each file, compressed as far as each format goes, for a
// host that serves them to browsers that accept them:
//   node compress.mjs FILE...
import fs from 'node:fs';
import zlib from 'node:zlib';

for (const file of process.argv.slice(2)) {
  const body = fs.readFileSync(file);
  fs.writeFileSync(file + '.gz', zlib.gzipSync(body, { level: 9 }));
  fs.writeFileSync(file + '.br', zlib.brotliCompressSync(body, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
    },
  }));
}
