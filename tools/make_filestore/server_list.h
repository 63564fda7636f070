// The hub servers "serv/list_servers" and "serv/list_domain_name" from data/servers.txt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HubServer {
    std::string name;      // at most 15 characters
    uint8_t address[4];    // in dotted order, first number first
    std::string hostName;  // at most 63 characters; "" for none
};

// "[server]" sections with name, address and hostName.
bool readServers(const std::string& path, std::vector<HubServer>& servers);
// int32 count, then per server 16 name bytes and the 4 address bytes.
std::vector<uint8_t> encodeServerList(const std::vector<HubServer>& servers);
// int32 count, then a 64-byte host name per server, in the same order.
std::vector<uint8_t> encodeDomainNames(const std::vector<HubServer>& servers);
