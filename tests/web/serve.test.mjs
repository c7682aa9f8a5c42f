// The page's server: only the page's folder, each file in the compressed form the client
// accepts.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';

import { serve } from '../../web/serve.mjs';
import { kPage } from './support.mjs';

describe('the page\'s server', () => {
  let server, address;
  before(async () => ({ server, address } = await serve(kPage)));
  after(() => server.close());

  const get = (name, headers = {}) => fetch(new URL(name, address), { headers });
  // The path as it is written, which fetch would have resolved first.
  const status = (name) => new Promise((resolve, reject) => {
    http.get(new URL(address), { path: name }, (response) => {
      response.resume();
      resolve(response.statusCode);
    }).on('error', reject);
  });

  test('answers 404 for anything outside the page\'s folder', async () => {
    assert.ok(fs.existsSync(path.join(kPage, '..', 'CMakeCache.txt')), 'the build beside the page');
    for (const name of ['/CMakeCache.txt', '/../CMakeCache.txt', '/%2e%2e/CMakeCache.txt',
                        '/..%2fCMakeCache.txt', '/page/index.html', '/%00', '/nothing.js']) {
      assert.equal(await status(name), 404, name);
    }
    assert.equal(await status('/'), 200);
  });

  test('sends each file of the page as brotli, as gzip, or as it is, as the client accepts', async () => {
    for (const file of ['index.html', 'reader.js', 'page.js', 'page.css', 'xterm.js', 'xterm.css', 'traktory.js']) {
      const body = fs.readFileSync(path.join(kPage, file));
      for (const [accept, encoding, decode] of [
        ['gzip, deflate, br', 'br', zlib.brotliDecompressSync],
        ['gzip', 'gzip', zlib.gunzipSync],
        ['identity', null, (bytes) => bytes],
      ]) {
        const response = await get(file, { 'Accept-Encoding': accept });
        assert.equal(response.status, 200, file);
        assert.equal(response.headers.get('content-encoding'), encoding, `${file} for ${accept}`);
        // fetch decodes what it is sent; the bytes on the wire are the compressed file's.
        assert.ok(body.equals(Buffer.from(await response.arrayBuffer())), `${file} for ${accept}`);
        if (encoding) {
          const sent = fs.readFileSync(path.join(kPage, file + (encoding === 'br' ? '.br' : '.gz')));
          assert.ok(body.equals(decode(sent)), `${file}'s ${encoding} form`);
        }
      }
    }
  });
});
